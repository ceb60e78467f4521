// The names the program is known by: its application name, its settings folder and the data
// pack that ships beside it.
#pragma once

// Caption of every message box, the single-instance mutex and the main window's property.
inline constexpr char kAppName[] = "Tavelo";
// Company folder and product folder of the settings, below the user's settings folder.
inline constexpr char kSettingsFolderName[] = "olvenco\\Tavelo";
// The data pack beside the executable: palettes, colour lists and maps, the bead sprites.
inline constexpr char kDataPackName[] = "ZRV7316.DAT";
