// Start-up of Lumivo beside a minimal Qt Widgets program that shows one empty
// widget (startup_minimal, built beside it), on one virtual screen (Xvfb) for
// the whole run.
//
// Each program is started in turn, the two of a pair in alternating order so
// that a drift of the machine's speed falls on both alike. A run ends when the
// program's first top-level window is mapped and the program has drawn into it:
// the moment the user can see it. The driver watches the screen as an X client
// of its own: it hears of every top-level window as it is created, asks the
// server's DAMAGE extension to report the first drawing into it, and waits for
// a mapped window to be drawn into. The program is then killed, and its CPU time
// and peak memory are read from its rusage.
//
// Lumivo runs on a temporary program folder given with --cartella, seeded by a
// warm-up run; each program has one warm-up run that is not counted.
//
// Prints each program's median time to the window's mapping and to its first
// drawing (the wall time), its CPU time and peak memory, and the
// median, lowest and highest of the per-pair ratios against the goals
// (at most 1.2x in wall and in CPU time). 20 pairs by default
// (LUMIVO_BENCH_PAIRS=N or --pairs=N for another count); --against=PATH pairs
// Lumivo with another build of itself in place of the minimal window, to time
// one change; --lumivo=PATH starts another program in Lumivo's place, such as
// startup_text (built beside it: one label and one line edit), to see what
// a window with text costs with the toolkit alone; LUMIVO_BENCH_SMALL=1
// runs two, and without Xvfb on the machine the benchmark says so and stops.
// --instructions runs each program once more under valgrind's callgrind and
// prints the user-space instructions each took to its first window, and their
// ratio: a count that a busy machine does not change, for telling apart
// changes of a few per cent that the timed pairs cannot.
// The ratios are printed, never judged by the exit status: a failure to start a
// program or to see its window is.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double wallGoal = 1.2;
constexpr double cpuGoal = 1.2;
constexpr int windowTimeoutMs = 30000;

double now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool smallRun()
{
    const char* flag = std::getenv("LUMIVO_BENCH_SMALL");
    return flag && std::strcmp(flag, "1") == 0;
}

std::optional<std::string> onPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The virtual screen: started once, its display number read from -displayfd.
class VirtualScreen {
public:
    bool start(const std::string& xvfb, const fs::path& log)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-br", "-nolisten",
                  "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c = 0;
        pollfd p {fds[0], POLLIN, 0};
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        display_ = ":" + number;
        return true;
    }

    ~VirtualScreen()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The DAMAGE extension through raw requests, so that nothing beyond libxcb
// itself is needed to build this.
xcb_extension_t damageExtension = {"DAMAGE", 0};
constexpr uint8_t damageQueryVersion = 0;
constexpr uint8_t damageCreate = 1;
constexpr uint8_t damageSubtract = 2;
constexpr uint8_t reportNonEmpty = 3;

struct DamageQueryVersionRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint32_t clientMajor;
    uint32_t clientMinor;
};

struct DamageCreateRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint32_t damage;
    uint32_t drawable;
    uint8_t level;
    uint8_t pad[3];
};

struct DamageSubtractRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint32_t damage;
    uint32_t repair;
    uint32_t parts;
};

struct DamageNotifyEvent {
    uint8_t responseType;
    uint8_t level;
    uint16_t sequence;
    uint32_t drawable;
    uint32_t damage;
};

template <typename Request>
unsigned int sendRequest(xcb_connection_t* c, uint8_t opcode, Request& request, bool hasReply)
{
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    const xcb_protocol_request_t protocol = {2, &damageExtension, opcode, uint8_t(hasReply ? 0 : 1)};
    return xcb_send_request(c, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &protocol);
}

// Watches the screen for the first top-level window that is mapped and drawn into.
class Watcher {
public:
    bool connect(const std::string& display)
    {
        c_ = xcb_connect(display.c_str(), nullptr);
        if (!c_ || xcb_connection_has_error(c_))
            return false;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &damageExtension);
        if (!damage || !damage->present) {
            std::fprintf(stderr, "bench_startup: the virtual screen has no DAMAGE extension\n");
            return false;
        }
        damageEvent_ = damage->first_event;
        DamageQueryVersionRequest version {0, 0, 0, 1, 1};
        const unsigned int sequence = sendRequest(c_, damageQueryVersion, version, true);
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_wait_for_reply(c_, sequence, &error);
        std::free(error);
        if (!reply)
            return false;
        std::free(reply);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        settle();
        return true;
    }

    // When the first window of the last run was mapped (not yet drawn).
    double mappedAt() const { return mappedAt_; }

    ~Watcher()
    {
        if (c_)
            xcb_disconnect(c_);
    }

    // Forgets every window and event of an earlier run.
    void settle()
    {
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            std::free(event);
        watched_.clear();
        mapped_.clear();
    }

    // Waits until a top-level window is mapped and drawn into; false when none
    // is by the deadline or the child ended first.
    bool waitForViewable(pid_t child, int timeoutMs)
    {
        mappedAt_ = 0;
        const double deadline = now() + timeoutMs / 1000.0;
        pollfd p {xcb_get_file_descriptor(c_), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const bool seen = handle(event);
                std::free(event);
                if (seen)
                    return true;
            }
            if (xcb_connection_has_error(c_))
                return false;
            if (waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "bench_startup: the program ended before showing a window\n");
                return false;
            }
            const double left = deadline - now();
            if (left <= 0)
                return false;
            poll(&p, 1, std::min(100, int(left * 1000) + 1));
        }
    }

private:
    bool handle(const xcb_generic_event_t* event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent == root_ && !created->override_redirect)
                watch(created->window, created->width, created->height);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            const auto w = watched_.find(map->window);
            if (map->event == root_ && w != watched_.end()) {
                mapped_.insert(map->window);
                if (mappedAt_ == 0)
                    mappedAt_ = now();
                // The damage object was made before the window was mapped, so
                // any drawing after this reply is reported; drawing that came
                // before it shows on screen already.
                if (drawn(map->window, w->second))
                    return true;
            }
        } else if (type == damageEvent_) {
            const auto* damage = reinterpret_cast<const DamageNotifyEvent*>(event);
            if (mapped_.count(damage->drawable))
                return true;
            // Drawing before the window is mapped shows nothing: report the next.
            DamageSubtractRequest subtract {0, 0, 0, damage->damage, 0, 0};
            sendRequest(c_, damageSubtract, subtract, false);
            xcb_flush(c_);
        }
        return false;
    }

    void watch(xcb_window_t window, uint16_t width, uint16_t height)
    {
        watched_[window] = {int16_t(width / 2), int16_t(height / 2)};
        DamageCreateRequest create {0, 0, 0, xcb_generate_id(c_), window, reportNonEmpty, {0, 0, 0}};
        sendRequest(c_, damageCreate, create, false);
        xcb_flush(c_);
    }

    // Whether the pixel at the window's centre is no longer the black of the
    // empty screen (the windows of both programs are light there).
    bool drawn(xcb_window_t window, xcb_point_t centre)
    {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, centre.x, centre.y, 1, 1, ~0u), nullptr);
        if (!image)
            return false;
        const uint8_t* pixel = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        bool lit = false;
        for (int i = 0; i < std::min(length, 3); ++i)
            lit = lit || pixel[i] != 0;
        std::free(image);
        return lit;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageEvent_ = 0;
    double mappedAt_ = 0;
    std::map<xcb_window_t, xcb_point_t> watched_;
    std::set<xcb_window_t> mapped_;
};

struct Run {
    double mapped = 0;
    double wall = 0;
    double cpu = 0;
    double peakMiB = 0;
};

class Program {
public:
    // leftBehind: a file the killed program leaves (Lumivo's folder lock, with
    // the words that name its holder), removed after each run so that every
    // run starts on the same folder.
    Program(std::string label, std::vector<std::string> command, fs::path leftBehind = {})
        : label_(std::move(label)), command_(std::move(command)), leftBehind_(std::move(leftBehind))
    {
    }

    const std::string& label() const { return label_; }

    // wrapper: a command that the program is run under (valgrind); such a run
    // is given more time, and once its window is seen it is left a moment to
    // finish the first paint and then ended with SIGTERM, so that the wrapper
    // can write its report.
    std::optional<Run> run(Watcher& watcher, const std::string& display, const fs::path& log,
                           const std::vector<std::string>& wrapper = {})
    {
        watcher.settle();
        const double start = now();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            std::vector<std::string> words = wrapper;
            words.insert(words.end(), command_.begin(), command_.end());
            std::vector<char*> argv;
            for (std::string& a : words)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid < 0)
            return std::nullopt;
        const bool seen = watcher.waitForViewable(pid, wrapper.empty() ? windowTimeoutMs : 10 * windowTimeoutMs);
        const double end = now();
        if (!wrapper.empty() && seen) {
            usleep(2000000);
            kill(pid, SIGTERM);
        } else {
            kill(pid, SIGKILL);
        }
        int status = 0;
        rusage usage {};
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
        if (!leftBehind_.empty()) {
            std::error_code ignored;
            fs::remove(leftBehind_, ignored);
        }
        if (!seen) {
            std::fprintf(stderr, "bench_startup: %s showed no window (see %s)\n", label_.c_str(), log.c_str());
            return std::nullopt;
        }
        Run r;
        r.mapped = watcher.mappedAt() - start;
        r.wall = end - start;
        r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        r.peakMiB = double(usage.ru_maxrss) / 1024.0;
        return r;
    }

private:
    std::string label_;
    std::vector<std::string> command_;
    fs::path leftBehind_;
};

// The largest "totals:" of the callgrind reports in `folder` whose names start
// with `prefix`: the program's own process, not a helper it started.
std::optional<double> callgrindTotal(const fs::path& folder, const std::string& prefix)
{
    std::optional<double> largest;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0)
            continue;
        FILE* f = std::fopen(entry.path().c_str(), "r");
        if (!f)
            continue;
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "totals:", 7) == 0) {
                const double total = std::strtod(line + 7, nullptr);
                if (!largest || total > *largest)
                    largest = total;
            }
        std::fclose(f);
    }
    return largest;
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    Spread s;
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

int pairCount(int argc, char** argv)
{
    if (smallRun())
        return 2;
    int pairs = 20;
    if (const char* env = std::getenv("LUMIVO_BENCH_PAIRS"))
        pairs = std::atoi(env);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pairs=", 8) == 0)
            pairs = std::atoi(argv[i] + 8);
    return std::max(1, pairs);
}

} // namespace

int main(int argc, char** argv)
{
    const int pairs = pairCount(argc, argv);
    const std::optional<std::string> xvfb = onPath("Xvfb");
    if (!xvfb) {
        std::printf("bench_startup: skipped, no Xvfb on this machine\n");
        return 0;
    }
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    fs::path lumivo = here / "lumivo";
    fs::path otherLumivo;
    bool instructions = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--instructions") == 0)
            instructions = true;
        if (std::strncmp(argv[i], "--lumivo=", 9) == 0)
            lumivo = argv[i] + 9;
        if (std::strncmp(argv[i], "--against=", 10) == 0)
            otherLumivo = argv[i] + 10;
    }
    const fs::path minimal = here / "startup_minimal";
    for (const fs::path& p : {lumivo, minimal})
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "bench_startup: %s is missing\n", p.c_str());
            return 1;
        }

    std::string scratchName = (fs::temp_directory_path() / "lumivo-bench-startup-XXXXXX").string();
    if (!mkdtemp(scratchName.data())) {
        std::perror("bench_startup: mkdtemp");
        return 1;
    }
    const fs::path scratch = scratchName;
    const fs::path folder = scratch / "cartella";
    fs::create_directory(folder);
    {
        VirtualScreen screen;
        Watcher watcher;
        if (!screen.start(*xvfb, scratch / "xvfb.log") || !watcher.connect(screen.display())) {
            std::fprintf(stderr, "bench_startup: the virtual screen did not start (see %s)\n",
                         (scratch / "xvfb.log").c_str());
            return 1;
        }
        const Program baseline =
            otherLumivo.empty()
                ? Program("minimal", {minimal.string()})
                : Program("against", {otherLumivo.string(), "--cartella", folder.string()}, folder / ".lumivo.lock");
        Program programs[2] = {
            Program("lumivo", {lumivo.string(), "--cartella", folder.string()}, folder / ".lumivo.lock"), baseline};
        const fs::path log = scratch / "programs.log";
        std::vector<Run> runs[2];
        // Warm-up: the first run of Lumivo also seeds the program folder.
        bool ok = programs[0].run(watcher, screen.display(), log) && programs[1].run(watcher, screen.display(), log);
        for (int pair = 0; ok && pair < pairs; ++pair) {
            for (int k = 0; ok && k < 2; ++k) {
                const int which = (pair + k) % 2;
                const std::optional<Run> r = programs[which].run(watcher, screen.display(), log);
                ok = r.has_value();
                if (ok)
                    runs[which].push_back(*r);
            }
        }
        if (!ok) {
            std::fprintf(stderr, "bench_startup: stopped; the scratch folder %s is kept\n", scratch.c_str());
            return 1;
        }

        std::vector<double> mappedRatios;
        std::vector<double> wallRatios;
        std::vector<double> cpuRatios;
        std::vector<double> memoryRatios;
        for (size_t i = 0; i < runs[0].size(); ++i) {
            mappedRatios.push_back(runs[0][i].mapped / runs[1][i].mapped);
            wallRatios.push_back(runs[0][i].wall / runs[1][i].wall);
            cpuRatios.push_back(runs[0][i].cpu / std::max(runs[1][i].cpu, 1e-6));
            memoryRatios.push_back(runs[0][i].peakMiB / runs[1][i].peakMiB);
        }
        std::printf("start-up to the first window viewable and drawn, %d pairs\n", pairs);
        std::printf("%-8s %24s %24s %24s %26s\n", "", "mapped ms (min-max)", "wall ms (min-max)", "cpu ms (min-max)",
                    "peak MiB (min-max)");
        for (int which = 0; which < 2; ++which) {
            std::vector<double> mapped, wall, cpu, peak;
            for (const Run& r : runs[which]) {
                mapped.push_back(r.mapped * 1e3);
                wall.push_back(r.wall * 1e3);
                cpu.push_back(r.cpu * 1e3);
                peak.push_back(r.peakMiB);
            }
            const Spread a = spread(mapped), w = spread(wall), c = spread(cpu), m = spread(peak);
            std::printf("%-8s %8.1f (%6.1f-%6.1f) %8.1f (%6.1f-%6.1f) %8.1f (%6.1f-%6.1f) %8.1f (%6.1f-%6.1f)\n",
                        programs[which].label().c_str(), a.median, a.low, a.high, w.median, w.low, w.high, c.median,
                        c.low, c.high, m.median, m.low, m.high);
        }
        const Spread a = spread(mappedRatios), w = spread(wallRatios), c = spread(cpuRatios), m = spread(memoryRatios);
        const char* const versus = otherLumivo.empty() ? "lumivo / minimal Qt window" : "lumivo / the other build";
        std::printf("%s, mapped: %.2fx (%.2f-%.2f)\n", versus, a.median, a.low, a.high);
        // The goals are against the minimal window only.
        const auto goal = [&](double ratio, double limit) {
            if (!otherLumivo.empty())
                return std::string();
            return " (goal at most " + std::to_string(limit).substr(0, 3)
                   + "x: " + (ratio <= limit ? "met)" : "NOT met)");
        };
        std::printf("%s, wall: %.2fx (%.2f-%.2f)%s\n", versus, w.median, w.low, w.high,
                    goal(w.median, wallGoal).c_str());
        std::printf("%s, cpu:  %.2fx (%.2f-%.2f)%s\n", versus, c.median, c.low, c.high,
                    goal(c.median, cpuGoal).c_str());
        std::printf("%s, peak memory: %.2fx (%.2f-%.2f)\n", versus, m.median, m.low, m.high);

        if (instructions) {
            const std::optional<std::string> valgrind = onPath("valgrind");
            if (!valgrind) {
                std::printf("instructions: skipped, no valgrind on this machine\n");
            } else {
                double counts[2] = {0, 0};
                for (int which = 0; ok && which < 2; ++which) {
                    const std::string prefix = "callgrind." + programs[which].label() + ".";
                    const std::vector<std::string> wrapper = {*valgrind, "--tool=callgrind", "--quiet",
                                                              "--callgrind-out-file="
                                                                  + (scratch / (prefix + "%p")).string()};
                    ok = programs[which].run(watcher, screen.display(), log, wrapper).has_value();
                    const std::optional<double> total = ok ? callgrindTotal(scratch, prefix) : std::nullopt;
                    ok = total.has_value();
                    if (ok)
                        counts[which] = *total;
                }
                if (!ok) {
                    std::fprintf(stderr, "bench_startup: no instruction count; the scratch folder %s is kept\n",
                                 scratch.c_str());
                    return 1;
                }
                std::printf("instructions to the first window (callgrind): %s %.1f million, %s %.1f million\n",
                            programs[0].label().c_str(), counts[0] / 1e6, programs[1].label().c_str(), counts[1] / 1e6);
                std::printf("%s, instructions: %.2fx\n", versus, counts[0] / counts[1]);
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
}
