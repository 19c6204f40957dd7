// The program's folders and the user's default folders: where the program's own files are read,
// where its settings files live and where choosers start (set and kept by the settings files of
// mainwin/).
#pragma once

#include <string>

// The program's own read-only files (the user's guide, the first-time help, sounds): the
// executable's folder in a build tree, <prefix>/share/zel2play/ when installed. Ends with a
// separator.
extern std::string program_folder;
// The settings files (preferences, recent games, default folders, window state):
// ${XDG_CONFIG_HOME:-~/.config}/zel2play/. Ends with a separator; empty when the user has no home
// (the settings then hold for the run only).
extern std::string settings_folder;
// When set, the folder used for both instead (tests).
extern std::string program_folder_override;

// The five default folders, each empty or ending with a separator.
struct default_path_names_struct {
    std::string pictures, sounds, games, player_pictures, video_clips;
};
extern default_path_names_struct default_paths;
