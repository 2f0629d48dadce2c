// Scripts written for the Windows command interpreter are run by this stand-in in tests and in the
// Linux demo, where no such interpreter exists. It carries out only the file removals and records
// every Windows command in a transcript instead of running it. Removals stay inside the folder
// that plays the system drive: whatever a script aims elsewhere is refused and the refusal recorded.

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Interpreter {
    bool echo = true;
    std::optional<int> exitCode;
    fs::path drive;            // canonical; the only folder removals may reach into
    std::string driveProblem;  // why every removal is refused, if one is
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Windows matches variable names ignoring case; an exact match still wins.
std::string variable(const std::string& name) {
    if (const char* value = std::getenv(name.c_str())) return value;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals && static_cast<size_t>(equals - *entry) == name.size() &&
            strncasecmp(*entry, name.c_str(), name.size()) == 0)
            return equals + 1;
    }
    return "";
}

std::string expand(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%') {
            out += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (const auto close = line.find('%', i + 1); close != std::string::npos) {
            out += variable(line.substr(i + 1, close - i - 1));
            i = close;
        } else {
            return out + line.substr(i);
        }
    }
    return out;
}

// These only silence output on Windows; there is nothing to silence here.
std::string dropRedirections(const std::string& line) {
    static const std::regex silencers(R"((?:[ \t]*(?:[12]?>[ \t]*nul|2>&1)(?=[ \t]|$))+[ \t]*)",
                                      std::regex::icase);
    return trim(std::regex_replace(line, silencers, " "));
}

// Blank-separated words; double quotes group blanks and are dropped.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(word);
    return out;
}

struct Targets {
    std::set<char> switches;
    std::vector<fs::path> paths;
};

// A switch is "/X" or "/X:..."; anything longer starting with "/" is a Linux path the drive expanded to.
Targets targets(const std::string& args) {
    Targets out;
    for (std::string word : words(args)) {
        if (word.size() >= 2 && word[0] == '/' && std::isalpha(static_cast<unsigned char>(word[1])) &&
            (word.size() == 2 || word[2] == ':')) {
            out.switches.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(word[1]))));
        } else {
            std::replace(word.begin(), word.end(), '\\', '/');
            out.paths.emplace_back(word);
        }
    }
    return out;
}

long delayMs() {
    const char* text = std::getenv("SVCMEND_CMD_DELAY_MS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    return *end == '\0' && ms > 0 ? ms : 0;
}

// The transcript's file, or nothing when no transcript is kept.
const char* transcriptFile() {
    const char* log = std::getenv("SVCMEND_CMD_LOG");
    return log && *log ? log : nullptr;
}

// Opened and closed per line so that whoever watches the file sees each line as it comes.
void append(const std::string& line) {
    const char* log = transcriptFile();
    if (log && !(std::ofstream(log, std::ios::app) << line << '\n'))
        std::cerr << "cmd_standin: cannot append to " << log << '\n';
}

// A Windows command takes its time, which the delay stands for.
void record(const std::string& line) {
    if (!transcriptFile()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs()));
    append(line);
}

// Removals may reach only into the drive's own folder; without one they are all refused.
void useSystemDrive(Interpreter& in) {
    const std::string value = variable("systemdrive");
    std::error_code error;
    in.drive = fs::canonical(value, error);
    if (value.empty())
        in.driveProblem = "the system drive is not set";
    else if (error || !fs::is_directory(in.drive, error))
        in.driveProblem = "the system drive is not a folder";
    else if (in.drive == in.drive.root_path())
        in.driveProblem = "the system drive is the root folder";
}

// Where removing `target` lands: its folder with every link resolved, then its own name, so that a
// link goes as itself and is never followed. A last "." or ".." is resolved with the folder. Empty
// when the folder cannot be resolved: then nothing is there to remove.
fs::path landing(const fs::path& target) {
    std::error_code error;
    fs::path path = fs::absolute(target, error);
    if (!path.has_filename()) path = path.parent_path();  // "dir/" names dir
    const fs::path name = path.filename();
    const bool climbs = name == "." || name == "..";
    const fs::path folder = fs::canonical(climbs ? path : path.parent_path(), error);
    if (error) return {};
    return climbs ? folder : folder / name;
}

// Why a removal that lands on `path` is refused; empty when it lies inside the system drive.
std::string refusal(const Interpreter& in, const fs::path& path) {
    if (!in.driveProblem.empty()) return in.driveProblem;
    const fs::path inner = path.lexically_relative(in.drive);
    if (inner == ".") return "the system drive itself";
    if (inner.empty() || *inner.begin() == "..") return "outside the system drive";
    return "";
}

void refuse(const std::string& command, const fs::path& target, const std::string& why) {
    const std::string line = "refused: " + command + " " + target.string() + ": " + why;
    std::cerr << line << '\n';
    append(line);
}

// What a removal of `target` may touch, or nothing when it lies outside the system drive (or is
// the drive): then the refusal is said and recorded.
std::optional<fs::path> confined(const Interpreter& in, const std::string& command, const fs::path& target) {
    const fs::path path = landing(target);
    const std::string why = path.empty() ? in.driveProblem : refusal(in, path);
    // Where the folder is missing so is the target: named as written, the removal reports it missing.
    if (why.empty()) return path.empty() ? target : path;
    refuse(command, target, why);
    return std::nullopt;
}

void echo(Interpreter& in, const std::string& line, const std::string& args) {
    const std::string state = lower(trim(args));
    if (state == "on" || state == "off")
        in.echo = state == "on";
    else
        record(line);
}

void codePage(Interpreter&, const std::string&, const std::string& args) {
    std::cout << "Active code page: " << trim(args) << std::endl;
}

void exitScript(Interpreter& in, const std::string&, const std::string& args) {
    std::vector<std::string> rest = words(args);
    if (!rest.empty() && lower(rest.front()) == "/b") rest.erase(rest.begin());
    in.exitCode = rest.empty() ? 0 : std::atoi(rest.front().c_str());
}

void removeFolder(Interpreter& in, const std::string&, const std::string& args) {
    const Targets t = targets(args);
    for (const fs::path& target : t.paths) {
        const std::optional<fs::path> path = confined(in, "rmdir", target);
        if (!path) continue;
        std::error_code error;
        if (!fs::is_directory(*path, error)) {
            std::cerr << (fs::exists(*path, error) ? "The directory name is invalid."
                                                   : "The system cannot find the file specified.")
                      << '\n';
            continue;
        }
        // Neither call follows links: a link goes as itself, and links inside a folder with it.
        if (t.switches.count('s'))
            fs::remove_all(*path, error);
        else
            fs::remove(*path, error);  // without /S only an empty folder goes, as on Windows
        if (error) std::cerr << target.string() << ": " << error.message() << '\n';
    }
}

// Named a folder, Windows' `del` deletes the files in it, not its subfolders, and leaves the folder.
// A link to a folder stands for that folder, so the folder is judged by where it really lies, and
// only once it is open: no link, not even one put there after the look, leads the removal out of the
// drive or to the drive's own files.
void deleteFilesIn(const Interpreter& in, const fs::path& target, const fs::path& path) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder < 0) {
        std::cerr << target.string() << ": " << std::strerror(errno) << '\n';
        return;
    }
    // Where that cannot be told, the folder is not taken to lie inside.
    std::error_code error;
    const fs::path where = fs::read_symlink("/proc/self/fd/" + std::to_string(folder), error);
    if (const std::string why = error ? "outside the system drive" : refusal(in, where); !why.empty()) {
        refuse("del", target, why);
        close(folder);
        return;
    }
    DIR* entries = fdopendir(folder);
    if (!entries) {
        close(folder);
        return;
    }
    for (const dirent* entry; (entry = readdir(entries));) {
        // Subfolders stay, also those reached through a link; "." and ".." are folders too.
        struct stat item;
        if (fstatat(folder, entry->d_name, &item, 0) == 0 && S_ISDIR(item.st_mode)) continue;
        unlinkat(folder, entry->d_name, 0);
    }
    closedir(entries);
}

void deleteFile(Interpreter& in, const std::string&, const std::string& args) {
    for (const fs::path& target : targets(args).paths) {
        const std::optional<fs::path> path = confined(in, "del", target);
        if (!path) continue;
        std::error_code error;
        if (fs::is_directory(*path, error))
            deleteFilesIn(in, target, *path);
        else if (!fs::remove(*path, error))
            std::cerr << (error ? error.message() : "Could Not Find " + target.string()) << '\n';
    }
}

using Handler = void (*)(Interpreter&, const std::string& line, const std::string& args);

// Everything not listed here belongs to Windows and is only recorded.
const std::map<std::string, Handler> builtins = {
    {"echo", echo},       {"chcp", codePage},  {"exit", exitScript},  {"rmdir", removeFolder},
    {"rd", removeFolder}, {"del", deleteFile}, {"erase", deleteFile},
};

}  // namespace

int main(int argc, char** argv) {
    const bool slashC = argc >= 2 && strcasecmp(argv[1], "/c") == 0;
    if (argc < (slashC ? 3 : 2)) {
        std::cerr << "usage: " << argv[0] << " [/C] <script file>\n";
        return 1;
    }
    const char* scriptPath = argv[slashC ? 2 : 1];
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "cmd_standin: cannot open script " << scriptPath << '\n';
        return 1;
    }

    Interpreter in;
    useSystemDrive(in);
    for (std::string line; !in.exitCode && std::getline(script, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = dropRedirections(expand(line));
        const bool quiet = !line.empty() && line.front() == '@';
        line.erase(0, std::min(line.find_first_not_of("@ \t"), line.size()));
        if (line.empty()) continue;
        if (in.echo && !quiet) std::cout << line << std::endl;

        const auto nameEnd = std::min(line.find_first_of(" \t"), line.size());
        const auto builtin = builtins.find(lower(line.substr(0, nameEnd)));
        if (builtin != builtins.end())
            builtin->second(in, line, line.substr(nameEnd));
        else
            record(line);
    }
    return in.exitCode.value_or(0);
}
