// The operating system's services on Windows (system.h): wide names for the system,
// UTF-8 for the rest of the program.
// <windows.h> first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>
// clang-format on

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"

namespace os {

namespace {

std::wstring Wide(std::string_view utf8) {
    return PathOf(utf8).wstring();
}

std::string KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR folder = nullptr;
    std::string found;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
        found = Utf8Of(std::filesystem::path(folder));
    CoTaskMemFree(folder);
    return found;
}

// Windows' message for an error of its own, in one line.
std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Utf8Of(std::filesystem::path(text)) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}

// Whether a standard handle leads somewhere (a console, a file, a pipe).
bool Connected(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

UINT consoleCodePage = 0;

void RestoreConsoleCodePage() {
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

FILE* Open(const std::string& path, const char* mode) {
    const std::wstring name = Wide(path);
    std::wstring wideMode;
    bool exclusive = false;
    for (const char* c = mode; *c != '\0'; ++c) {
        if (*c == 'x') {
            exclusive = true;  // the C library of Windows does not know it
        } else {
            wideMode += static_cast<wchar_t>(*c);
        }
    }
    if (!exclusive) return _wfopen(name.c_str(), wideMode.c_str());
    int flags = _O_CREAT | _O_EXCL | _O_NOINHERIT;
    flags |= std::strchr(mode, '+') != nullptr ? _O_RDWR : _O_WRONLY;
    flags |= std::strchr(mode, 't') != nullptr ? _O_TEXT : _O_BINARY;
    const int descriptor = _wopen(name.c_str(), flags, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return nullptr;
    FILE* file = _wfdopen(descriptor, wideMode.c_str());
    if (file == nullptr) _close(descriptor);
    return file;
}

bool FlushToDisk(FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

bool Replace(const std::string& from, const std::string& to, std::string& error) {
    // One rename that replaces the target in place; rename() of the C library refuses
    // to when the target exists.
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    error = SystemMessage(GetLastError());
    return false;
}

std::string UsualFolderOf(UserFolder folder) {
    switch (folder) {
        case UserFolder::Config: {
            const std::string roaming = KnownFolder(FOLDERID_RoamingAppData);
            return roaming.empty() ? "" : Join(roaming, "Rotorfire");
        }
        case UserFolder::Data: {
            const std::string local = KnownFolder(FOLDERID_LocalAppData);
            return local.empty() ? "" : Join(local, "Rotorfire");
        }
        case UserFolder::Pictures: {
            const std::string pictures = KnownFolder(FOLDERID_Pictures);
            return IsFolder(pictures) ? pictures : "";
        }
    }
    return "";
}

std::string ExecutableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return "";
        if (length < name.size()) {
            name.resize(length);
            return Utf8Of(std::filesystem::path(name).parent_path());
        }
        name.resize(name.size() * 2);
    }
}

int64_t ProcessId() {
    return static_cast<int64_t>(GetCurrentProcessId());
}

bool ProcessRuns(int64_t id) {
    if (id <= 0 || id > UINT32_MAX) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

std::tm LocalTime(std::time_t time) {
    std::tm local = {};
    localtime_s(&local, &time);
    return local;
}

int SetStandardErrorAside() {
    std::fflush(stderr);
    const int saved = _dup(_fileno(stderr));
    const int nothing = _open("NUL", _O_WRONLY | _O_NOINHERIT);
    if (saved < 0 || nothing < 0 || _dup2(nothing, _fileno(stderr)) < 0) {
        if (nothing >= 0) _close(nothing);
        if (saved >= 0) _close(saved);
        return -1;
    }
    _close(nothing);
    return saved;
}

void RestoreStandardError(int saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    _dup2(saved, _fileno(stderr));
    _close(saved);
}

void ConnectStandardStreams() {
    // A failed start-up check reports on standard error, never in a message box.
    _set_error_mode(_OUT_TO_STDERR);
    const bool output = Connected(STD_OUTPUT_HANDLE);
    const bool error = Connected(STD_ERROR_HANDLE);
    if (output && error) return;
    // From Explorer there is no console to attach to, and none is opened.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!output && std::freopen("CONOUT$", "w", stdout) != nullptr)
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!error && std::freopen("CONOUT$", "w", stderr) != nullptr)
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    // The program writes UTF-8; the console shows it as such while the program runs.
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit(RestoreConsoleCodePage);
}

std::vector<std::string> Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8Of(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return arguments;
}

}  // namespace os
