/*
 * Rewrites the symbol-set link of version-1 maps, or the map link of version-1 games, in the files
 * of a folder. version1_file_link reads the name after a file's first 0xFE.
 * relinked_version1_bytes builds new bytes only when that name matches the old base, ignoring
 * case. relink_version1_files lists the folder, runs each file through it, writes the result back
 * whole and counts it.
 */
#include "version1_relink.h"

#include "data/message_boxes.h"
#include "platform/files.h"

#include <algorithm>

namespace {

constexpr std::uint8_t v1_mark = 0xFE;

} // namespace

std::optional<std::string> version1_file_link(const byte_vector& bytes) {
    const auto mark = std::find(bytes.begin(), bytes.end(), v1_mark);
    if (mark == bytes.end()) return std::nullopt;
    std::string link;
    for (auto it = mark + 1; it != bytes.end(); ++it) {
        // The '.' is tested before the length, so a name of exactly 19 characters is still
        // returned; a 20th character before the '.' gives nullopt.
        if (*it == '.') return link;
        if (*it == v1_mark || link.size() >= 19) return std::nullopt;
        link.push_back(static_cast<char>(*it));
    }
    return std::nullopt;
}

std::optional<byte_vector> relinked_version1_bytes(const byte_vector& bytes, const std::string& old_base,
                                                   const std::string& new_base, version1_link_kind kind) {
    if (bytes.empty() || bytes[0] == 0xFD) return std::nullopt; // a file of today
    const auto link = version1_file_link(bytes);
    if (!link || link->empty() || !equal_ignoring_case(*link, old_base)) return std::nullopt;
    // start is the index just past the first 0xFE, where version1_file_link began reading the
    // name.
    const std::size_t start = static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), v1_mark) - bytes.begin()) + 1;
    // The old link ends at ':' for a map, at the next 0xFE for a game; without it the file is
    // left alone rather than cut.
    const std::uint8_t end_mark = kind == version1_link_kind::map_file ? ':' : v1_mark;
    const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), end_mark);
    if (end == bytes.end()) return std::nullopt;
    // The result keeps everything up to and including that 0xFE, then the new base and the fixed
    // tail, then everything after the end mark. For example, a map naming "OLD.SYM:" relinked to
    // "NEW" gets "NEW.SYM:", and the rest follows unchanged.
    byte_vector out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    out.insert(out.end(), new_base.begin(), new_base.end());
    const std::string tail = kind == version1_link_kind::map_file ? ".SYM:" : ".MAP\xFE";
    out.insert(out.end(), tail.begin(), tail.end());
    out.insert(out.end(), end + 1, bytes.end());
    return out;
}

int relink_version1_files(const std::string& folder, const std::string& old_base, const std::string& new_base,
                          version1_link_kind kind) {
    const std::vector<std::string> names = list_files(folder, kind == version1_link_kind::map_file ? "*.map" : "*.ops");
    if (names.empty()) {
        show_execution_message("Operation Aborted: Could not find any files of the appropriate type in the directory.");
        return 0;
    }
    int relinked = 0;
    for (const std::string& name : names) {
        const std::string path = join_path(folder, name);
        const std::string base = base_name_of(path);
        if (base.size() >= 6 && base.compare(base.size() - 6, 6, "(Conv)") == 0) continue;
        const auto bytes = read_whole_file(path);
        if (!bytes) continue;
        const auto changed = relinked_version1_bytes(*bytes, old_base, new_base, kind);
        if (!changed) continue;
        // A failed write is reported and the loop goes on with the next file; only files actually
        // written are counted.
        if (!write_file_atomic(path, *changed)) {
            show_info_box("File Error", "The file " + name + " could not be relinked: " + last_file_error());
            continue;
        }
        ++relinked;
        show_info_box("Additional File Modification", "The following file was modified to use the new link:\n\r" + name);
    }
    return relinked;
}
