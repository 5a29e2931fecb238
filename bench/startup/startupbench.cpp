// Start-up benchmark: how long the editor takes from process start to a shown, responsive
// window, and how much memory it holds once idle, against a bare Qt editor window.
//
// The programs take no command line and no environment of their own, so they are watched
// from outside over X: a top-level window mapping tells "shown", and answers to two
// _NET_WM_PINGs in a row, the first sent right after the map, tell "responsive": Qt answers
// a ping as it reads it, so the second answer comes only after a whole turn of the event
// loop, which delivers the window's first expose and paints it. Run under a virtual X
// server of its own:
//   xvfb-run -a tarvex-bench-startup [floor-program] [tarvex-program] [runs]
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample
{
    double mappedMs = 0;
    double responsiveMs = 0;
    long idleRssKb = 0;
};

class Display
{
public:
    Display()
    {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        // Maps of top-level windows, and the ping answers, which go to the root window
        // for structure-notify listeners.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        wmProtocols_ = atom("WM_PROTOCOLS");
        netWmPing_ = atom("_NET_WM_PING");
        xcb_flush(connection_);
    }
    ~Display() { xcb_disconnect(connection_); }

    bool ok() const { return !xcb_connection_has_error(connection_); }

    // Waits for a top-level window to map and then for its owner to answer the pings.
    // Returns false when the deadline passes or the process ends first.
    bool waitForWindow(pid_t pid, Clock::time_point start, Sample &sample)
    {
        const auto deadline = start + std::chrono::seconds(20);
        std::optional<xcb_window_t> pinged;
        uint32_t round = 0;
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "the program ended before showing a window\n");
                return false;
            }
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, 5);
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
                const auto type = event->response_type & 0x7f;
                const auto now = Clock::now();
                if (type == XCB_MAP_NOTIFY && !pinged) {
                    auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    if (!map->override_redirect) {
                        sample.mappedMs = millis(start, now);
                        pinged = map->window;
                        ping(map->window, ++round);
                    }
                } else if (type == XCB_CLIENT_MESSAGE && pinged) {
                    auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                    if (message->type == wmProtocols_ && message->data.data32[0] == netWmPing_ &&
                        message->data.data32[1] == round && message->data.data32[2] == *pinged) {
                        if (round == 2) {
                            sample.responsiveMs = millis(start, now);
                            std::free(event);
                            return true;
                        }
                        ping(*pinged, ++round);
                    }
                }
                std::free(event);
            }
            if (xcb_connection_has_error(connection_))
                return false;
        }
        std::fprintf(stderr, "no window within 20 s\n");
        return false;
    }

private:
    static double millis(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double, std::milli>(to - from).count();
    }

    xcb_atom_t atom(const char *name)
    {
        auto cookie = xcb_intern_atom(connection_, 0, std::strlen(name), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    // The round number rides in the timestamp field, which the answer copies.
    void ping(xcb_window_t window, uint32_t round)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = wmProtocols_;
        message.data.data32[0] = netWmPing_;
        message.data.data32[1] = round;
        message.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection_);
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t netWmPing_ = XCB_ATOM_NONE;
};

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::optional<Sample> runOnce(Display &display, const std::string &program)
{
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    Sample sample;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    const bool shown = display.waitForWindow(pid, start, sample);
    if (shown) {
        // Idle for a while so that start-up work finishing late is counted in the memory.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sample.idleRssKb = residentKb(pid);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!shown)
        return std::nullopt;
    return sample;
}

template<typename T>
double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Summary
{
    double mappedMs, responsiveMs, idleRssKb;
};

Summary summarise(const std::vector<Sample> &samples)
{
    std::vector<double> mapped, responsive, rss;
    for (const Sample &s : samples) {
        mapped.push_back(s.mappedMs);
        responsive.push_back(s.responsiveMs);
        rss.push_back(double(s.idleRssKb));
    }
    return {median(mapped), median(responsive), median(rss)};
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string floorProgram = argc > 1 ? argv[1] : TARVEX_FLOOR_PROGRAM;
    const std::string program = argc > 2 ? argv[2] : TARVEX_PROGRAM;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;

    Display display;
    if (!display.ok()) {
        std::fprintf(stderr, "no X display; run under xvfb-run -a\n");
        return 2;
    }

    // One unmeasured run each fills the page cache and the font caches.
    runOnce(display, floorProgram);
    runOnce(display, program);

    std::vector<Sample> floorSamples, samples;
    for (int i = 0; i < runs; ++i) {
        if (auto s = runOnce(display, floorProgram))
            floorSamples.push_back(*s);
        if (auto s = runOnce(display, program))
            samples.push_back(*s);
    }
    if (floorSamples.empty() || samples.empty()) {
        std::fprintf(stderr, "start-up: %s showed no window\n",
                     floorSamples.empty() ? floorProgram.c_str() : program.c_str());
        return 1;
    }

    const Summary floor = summarise(floorSamples);
    const Summary ours = summarise(samples);
    std::printf("start-up, median of %zu runs (floor: %zu)\n", samples.size(), floorSamples.size());
    std::printf("  %-8s mapped %7.1f ms  responsive %7.1f ms  idle RSS %7.0f kB\n", "floor",
                floor.mappedMs, floor.responsiveMs, floor.idleRssKb);
    std::printf("  %-8s mapped %7.1f ms  responsive %7.1f ms  idle RSS %7.0f kB\n", "tarvex",
                ours.mappedMs, ours.responsiveMs, ours.idleRssKb);
    std::printf("startup ratio (mapped): %.2f (goal <= 1.15)\n", ours.mappedMs / floor.mappedMs);
    std::printf("responsive ratio: %.2f\n", ours.responsiveMs / floor.responsiveMs);
    std::printf("idle RSS ratio: %.2f (goal <= 1.2)\n", ours.idleRssKb / floor.idleRssKb);
    return 0;
}
