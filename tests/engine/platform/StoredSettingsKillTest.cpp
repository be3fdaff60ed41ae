// A child process saves the store in a loop and is killed at random moments. Every time, the file it
// leaves must read and hold either the last document the child reported saved or the one after it,
// never a mixture or a torn file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/core/LimitedRead.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Document number n: every part of it says n, and it is large enough that writing it takes a while.
void Fill(StoredSettings& s, int n) {
    s.SetInt("n", n);
    s.SetString("blob", std::string(96 * 1024 + (n % 7) * 1000, static_cast<char>('a' + n % 26)));
    s.SetFloat("half", n * 0.5f);
    s.SetString("tail", "end-" + std::to_string(n));
}

bool Consistent(const StoredSettings& s, int& n) {
    n = s.GetInt("n", -1);
    if (n < 0) return false;
    std::string blob = s.GetString("blob");
    return blob.size() == size_t(96 * 1024 + (n % 7) * 1000) &&
           blob.find_first_not_of(static_cast<char>('a' + n % 26)) == std::string::npos &&
           s.GetFloat("half") == n * 0.5f && s.GetString("tail") == "end-" + std::to_string(n);
}

[[noreturn]] void Child(const std::string& dir, int reportFd) {
    Log::SetConsole(false);
    StoredSettings s(dir);
    for (int n = s.GetInt("n", 0) + 1;; ++n) {
        Fill(s, n);
        if (!s.Save()) _exit(3);
        if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

}  // namespace

TEST(StoredSettingsKillTest, KilledMidSaveLeavesTheOldOrTheNewDocument) {
    const fs::path dir = fs::temp_directory_path() / ("wb-settings-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::mt19937 rng(12345);
    // The kill lands somewhere in the first few milliseconds of the child's life; on a slow or busy
    // machine (sanitizers, two loaded cores) that may be before any save can finish, so the window
    // widens while saves are not getting through.
    int maxDelayUs = 6000;
    int knownAtCheck = 0;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    int known = 0;  // the newest document the child reported as saved
    int kills = 0, advanced = 0;
    for (; kills < 300 && std::chrono::steady_clock::now() < deadline; ++kills) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Child(dir.string(), fds[1]);
        }
        ::close(fds[1]);
        if (kills > 0 && kills % 20 == 0) {
            if (known == knownAtCheck && maxDelayUs < 400000) maxDelayUs *= 2;
            knownAtCheck = known;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayUs)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: status " << status;
        int reported = 0;
        while (::read(fds[0], &reported, sizeof reported) == sizeof reported) known = std::max(known, reported);
        ::close(fds[0]);

        if (!fs::exists(dir / "settings.json")) {
            ASSERT_EQ(known, 0) << "the file vanished after a save completed (kill " << kills << ")";
            continue;
        }
        Log::SetConsole(false);
        StoredSettings s(dir.string());
        Log::SetConsole(true);
        ASSERT_EQ(s.HowOpened(), StoredSettings::Opened::Loaded) << "kill " << kills;
        int n = -1;
        ASSERT_TRUE(Consistent(s, n)) << "a torn or mixed document after kill " << kills;
        ASSERT_TRUE(n == known || n == known + 1) << "document " << n << " after the child reported " << known;
        // Once a save has replaced a first one there is a backup at every moment, and it reads.
        if (known >= 2) {
            std::map<std::string, StoredSettings::Value, std::less<>> values;
            std::string text, error;
            ASSERT_TRUE(ReadFileWithin((dir / "settings.json.bak").string(), 1u << 24, text, error))
                << "no backup after kill " << kills << ": " << error;
            ASSERT_TRUE(StoredSettings::Parse(text, values, error)) << "kill " << kills << ": " << error;
        }
        if (n > known) ++advanced;
        known = n;
    }
    EXPECT_GE(kills, 50) << "too few kills in the time allowed";
    EXPECT_GT(known, 0) << "no save ever completed";
    fs::remove_all(dir);
    std::printf("kills: %d, last document %d, saves completed but not yet reported at the kill: %d\n", kills, known,
                advanced);
}
