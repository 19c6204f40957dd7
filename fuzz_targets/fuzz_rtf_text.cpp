// The rich-text reader on any bytes: it ends, and what it gives is well-formed UTF-8 inside its
// one wrapping element.
#include "target_support.h"

#include "platform/rtf_text.h"
#include "platform/text_codepage.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_begin();
    const std::string html = rtf_to_html(std::string(reinterpret_cast<const char*>(data), size));
    if (!is_valid_utf8(html)) std::abort();
    if (html.rfind("<div", 0) != 0 || html.size() < 6 || html.compare(html.size() - 6, 6, "</div>") != 0)
        std::abort();
    return 0;
}
