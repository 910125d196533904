// What the program needs of the operating system beyond the window: files and folders
// by UTF-8 names, the player's folders, a file replaced at once, the standard streams
// and the command line. The one seam between Linux and Windows for everything outside
// the window backend: names are UTF-8 everywhere in the program and wide only inside
// system_windows.cpp, which is also the only file to include <windows.h>.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// A path from a UTF-8 name (wide inside on Windows), and its UTF-8 name.
std::filesystem::path PathOf(std::string_view utf8);
std::string Utf8Of(const std::filesystem::path& path);
// folder and name joined with the system's separator.
std::string Join(std::string_view folder, std::string_view name);

// std::fopen for a UTF-8 name. "x" in the mode ("wbx") creates the file only when
// nothing of that name exists, on every system. nullptr with errno set on failure.
FILE* Open(const std::string& path, const char* mode);
// The system's reason for errno number into text (at most size bytes with its end),
// lower case first to sit inside a message. Allocates nothing.
void ErrorReason(int number, char* text, size_t size);
// Flushes the file's buffer and asks the system to put it on disk. False on failure.
bool FlushToDisk(FILE* file);

bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
// The folder and every missing folder above it, as mkdir -p does.
bool MakeFolders(const std::string& folder, std::string& error);
// Removes a file; false when there was none or it stays.
bool Remove(const std::string& path);
// Renames from to to, replacing a file already there at once (on Windows too): a
// reader finds the old file or the new one, never neither.
bool Replace(const std::string& from, const std::string& to, std::string& error);
// The whole of bytes into a new file beside path, on disk, then renamed over path, the
// folders above it made first: path is never half-written. A new file is as readable
// as any other the player makes.
bool WriteAtomically(const std::string& path, std::string_view bytes, std::string& error);

// The player's folders: Config for the settings, Data for what the game keeps (the
// flight log, saved states), Pictures for screenshots.
//   Linux:   $XDG_CONFIG_HOME/rotorfire (else ~/.config/rotorfire);
//            $XDG_DATA_HOME/rotorfire (else ~/.local/share/rotorfire);
//            $XDG_PICTURES_DIR, else the one user-dirs.dirs names, else ~/Pictures.
//   Windows: %APPDATA%\Rotorfire, %LOCALAPPDATA%\Rotorfire and the Pictures folder,
//            as the system's known folders name them.
// In portable mode all three are the folder "data" beside the executable. "" when there
// is none (no home folder; Pictures also when it does not exist). Nothing is created.
enum class UserFolder { Config, Data, Pictures };
std::string FolderOf(UserFolder folder);
// The same outside portable mode.
std::string UsualFolderOf(UserFolder folder);

// Portable mode: a file portable.txt stands beside the executable.
bool PortableMode();
// The folder of the running executable, "" when the system does not say.
std::string ExecutableFolder();

// This process's id, and whether a process of that id runs (for files a killed game
// left behind, named by its process).
int64_t ProcessId();
bool ProcessRuns(int64_t id);

// The folder that a user-dirs.dirs text names for XDG_PICTURES_DIR ("$HOME/..." or an
// absolute path), with home put for $HOME; "" when it names none.
std::string UserDirsPictures(std::string_view text, std::string_view home);

// localtime_r / localtime_s.
std::tm LocalTime(std::time_t time);

// Points standard error at nothing while libraries that print their own complaints
// look for a device; returns what RestoreStandardError needs (-1 when nothing changed).
int SetStandardErrorAside();
void RestoreStandardError(int saved);

// At the start of main: on Windows, where the game is a program without a console of
// its own (none opens when it starts from Explorer), connects standard output and
// error to the console it was started from, unless they go to a file or a pipe, so
// that --help, --version and errors are seen. Nothing elsewhere.
void ConnectStandardStreams();
// The command line in UTF-8: argv, or on Windows the wide command line converted.
std::vector<std::string> Arguments(int argc, char** argv);

}  // namespace os
