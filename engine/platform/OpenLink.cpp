/*
 * Checks web links and hands accepted ones to xdg-open as a child process. OpenLink goes to the
 * current world's LinkOpener, whose Open validates the link and then calls the installed launcher
 * or, with none, Spawn. Spawn records the child's pid in a list, and BeginFrame and the destructor
 * reap from it without blocking, so finished openers do not stay as zombies.
 */
#include "engine/platform/OpenLink.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/World.h"

extern char** environ;

namespace engine {

namespace {

constexpr size_t kMaxLinkLength = 2048;

// Returns false so that a check can set its reason and leave in one statement.
bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, hence the unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool AllowedChar(unsigned char c) {
    if (c <= 0x20 || c >= 0x7f) return false;  // controls, blank, DEL, non-ASCII
    switch (c) {
        case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
            return false;
        default:
            return true;
    }
}

// Children started by Spawn and not yet reaped; shared by every world since
// the processes belong to the program.
std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

void ReapFinished() {
    auto& kids = Children();
    // waitpid with WNOHANG returns 0 for a child still running, which stays in the list. ECHILD
    // means there is no such child to wait for, so that pid is dropped instead of being polled
    // forever.
    std::erase_if(kids, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace

bool IsOpenableLink(std::string_view url, std::string* why) {
    if (url.empty()) return Refuse(why, "the link is empty");
    if (url.size() > kMaxLinkLength)
        return Refuse(why, "the link is longer than " + std::to_string(kMaxLinkLength) + " characters");
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return Refuse(why, "the link has no scheme");
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return Refuse(why, "only http and https links can be opened, not \"" + scheme + ":\"");
    for (unsigned char c : url)
        if (!AllowedChar(c)) return Refuse(why, "the link contains a character links may not hold");
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return Refuse(why, "the link has no \"//\" after its scheme");
    rest.remove_prefix(2);
    // Ends at the path, query or fragment, or takes everything when there is none:
    // "user@host:80/x" gives "user@host:80", and the host below becomes "host".
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The host follows any user part and precedes any port.
    std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos
                                                 ? 0
                                                 : authority.rfind('@') + 1);
    // A bracketed IPv6 host holds colons itself, so it is not cut at the first one.
    if (!host.starts_with('[')) host = host.substr(0, host.find(':'));
    if (host.empty()) return Refuse(why, "the link has no host");
    return true;
}

bool OpenLink(const std::string& url, std::string* error) {
    return LinkOpener::Get().Open(url, error);
}

LinkOpener::LinkOpener(World& world) : WorldSystem(world) {}

LinkOpener::~LinkOpener() { ReapFinished(); }

LinkOpener& LinkOpener::Get() { return World::Current().System<LinkOpener>(); }

void LinkOpener::SetLauncher(LinkLauncher launcher) { launcher_ = std::move(launcher); }

bool LinkOpener::Open(const std::string& url, std::string* error) {
    std::string why;
    bool ok = IsOpenableLink(url, &why);
    if (ok) {
        std::vector<std::string> argv = {"xdg-open", url};
        ok = launcher_ ? launcher_(argv, why) : Spawn(argv, why);
        // A launcher may fail without giving a reason; the warning still needs one.
        if (!ok && why.empty()) why = "the opener could not be started";
    }
    if (!ok) {
        std::fprintf(stderr, "warning: link not opened: %s\n", why.c_str());
        if (error) *error = why;
    }
    return ok;
}

bool LinkOpener::Spawn(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "no program to start";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to argv's own strings, which outlive the call, and the list must end in a
    // null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value, not errno.
    int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    Children().push_back(pid);
    return true;
}

void LinkOpener::BeginFrame() {
    if (!Children().empty()) ReapFinished();
}

REGISTER_WORLD_SYSTEM(LinkOpener, 950);

}  // namespace engine
