// Opening and indexing a text the way a user meets it: once, in a program that has not touched the
// text before. Every open runs in a child process of its own and is timed against `wc -l` and
// `LC_ALL=C wc -w` run the same way; each program's run over a 1-byte file (its own start) is
// subtracted from its run over the text. Rounds interleave the programs; medians and spread are
// printed with the load average, because figures taken on a busy machine say little on their own.
//   textsource_bench [--rounds 11] [--sizes 2,20,200] [--dir FOLDER]
//   textsource_bench --open FILE    one open in this process, for a profiler; prints its nanoseconds
//                                   by the clock and by the CPU time, and the peak resident KB
//   textsource_bench --write FILE MEGABYTES    writes the generated text that the rounds use
//   textsource_bench --read FILE | --map FILE  only gets the bytes, by reads or mapped
// Beside the programs, the rounds time the two ways of getting the bytes without any scan.
// Where the time of one open goes:
//   perf record -e cpu-clock -F 20000 -g textsource_bench --open FILE && perf report --no-children
#include "engine/textsource/readtextfile.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// Windows-1251 prose: Cyrillic and Latin words, sentences of 4 to 24 words, CR LF now and then.
// The same seed for every size, so a smaller text is the start of a larger one.
bool writeText(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937 rng(7);
    QByteArray piece;
    qint64 written = 0;
    int wordsLeft = 0;
    int lineLength = 0;
    while (written < bytes) {
        piece.clear();
        while (piece.size() < (1 << 20)) {
            if (wordsLeft == 0)
                wordsLeft = 4 + int(rng() % 21);
            const int length = 1 + int(rng() % 10);
            const bool cyrillic = rng() % 4 != 0;
            for (int i = 0; i < length; ++i)
                piece.append(cyrillic ? char(0xE0 + rng() % 32) : char('a' + rng() % 26));
            lineLength += length + 1;
            if (--wordsLeft == 0)
                piece.append(".!?"[rng() % 3]);
            else if (rng() % 8 == 0)
                piece.append(',');
            if (lineLength > 70) {
                piece.append("\r\n");
                lineLength = 0;
            } else {
                piece.append(' ');
            }
        }
        const qint64 n = std::min<qint64>(piece.size(), bytes - written);
        if (file.write(piece.constData(), n) != n)
            return false;
        written += n;
    }
    return file.flush();
}

double loadAverage()
{
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// One finished child: wall-clock seconds from spawn to reaped, its peak resident size and output.
struct ChildRun {
    double seconds = 0;
    double cpu = 0; // user and system seconds
    std::string out;
};

// Runs argv as a child with its standard output on a pipe; extraEnv is added to our environment.
// Exits the benchmark when the child cannot run or fails: a figure of a failed run means nothing.
ChildRun runChild(const std::vector<std::string>& argv, const char* extraEnv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    if (extraEnv)
        env.push_back(const_cast<char*>(extraEnv));
    env.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    ChildRun run;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    ::close(fds[1]);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            run.out.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0]);
        std::exit(1);
    }
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

struct Spread {
    double median;
    double low;
    double high;
};

Spread spread(const std::vector<double>& v)
{
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return {median(v), *low, *high};
}

// One program measured on the text and on the 1-byte file in every round.
struct Tool {
    Tool(const char* name_, std::vector<std::string> argv_, const char* extraEnv_ = nullptr, bool ownClock_ = false)
        : name(name_)
        , argv(std::move(argv_))
        , extraEnv(extraEnv_)
        , printsOwnClock(ownClock_)
    {
    }
    const char* name;
    std::vector<std::string> argv; // the file name is appended
    const char* extraEnv;
    bool printsOwnClock;           // the child prints its own nanoseconds
    std::vector<double> text;      // seconds over the text, start included
    std::vector<double> start;     // seconds over the 1-byte file
    std::vector<double> work;      // text - start, per round
    std::vector<double> cpuWork;   // the same by CPU time (user and system) of the child
    std::vector<double> textPeakKb;  // the child's own peak resident size, when it prints one
    std::vector<double> startPeakKb;
    std::vector<double> ownClock;  // the child's own figure, when it prints one (nanoseconds)
};

struct Text {
    qint64 megabytes;
    QString path;
    QString oneByte;
    std::vector<Tool> tools;
    std::vector<double> loads;
};

void measureRound(Text& text, int round)
{
    const size_t n = text.tools.size();
    for (size_t k = 0; k < n; ++k) {
        // Each round starts with another program, so a drift of the machine falls on all of them.
        Tool& tool = text.tools[(k + size_t(round)) % n];
        std::vector<std::string> argv = tool.argv;
        argv.push_back(text.oneByte.toStdString());
        const ChildRun start = runChild(argv, tool.extraEnv);
        argv.back() = text.path.toStdString();
        const ChildRun run = runChild(argv, tool.extraEnv);
        tool.start.push_back(start.seconds);
        tool.text.push_back(run.seconds);
        tool.work.push_back(run.seconds - start.seconds);
        tool.cpuWork.push_back(run.cpu - start.cpu);
        if (tool.printsOwnClock) {
            double ns = 0;
            double cpuNs = 0;
            double peakKb = 0;
            std::sscanf(run.out.c_str(), "%lf %lf %lf", &ns, &cpuNs, &peakKb);
            tool.ownClock.push_back(ns);
            tool.textPeakKb.push_back(peakKb);
            std::sscanf(start.out.c_str(), "%lf %lf %lf", &ns, &cpuNs, &peakKb);
            tool.startPeakKb.push_back(peakKb);
        }
    }
    text.loads.push_back(loadAverage());
}

void report(const Text& text, qint64 portions)
{
    const double mb = double(text.megabytes * 1024 * 1024) / 1e6;
    const auto [loadLow, loadHigh] = std::minmax_element(text.loads.begin(), text.loads.end());
    std::printf("\n%.1f MB text, %lld portions; %zu rounds; load average (1 min) %.2f-%.2f during them\n", mb,
                static_cast<long long>(portions), text.loads.size(), *loadLow, *loadHigh);
    // On a busy machine a child also waits for a processor: its CPU time says more than the clock.
    const auto table = [&](const char* title, std::vector<double> Tool::*work) {
        std::printf("  %-42s median    spread (min-max)        MB/s\n", title);
        for (const Tool& tool : text.tools) {
            const Spread s = spread(tool.*work);
            std::printf("    %-40s %.4f s  %.4f-%.4f s  ", tool.name, s.median, s.low, s.high);
            if (s.median > 0)
                std::printf("%7.0f\n", mb / s.median);
            else
                std::printf("      -\n");
        }
        const Tool& ours = text.tools[0];
        for (size_t k = 1; k < text.tools.size(); ++k) {
            const Tool& other = text.tools[k];
            std::vector<double> ratios;
            bool resolved = true;
            for (size_t r = 0; r < (ours.*work).size(); ++r) {
                resolved = resolved && (ours.*work)[r] > 0 && (other.*work)[r] > 0;
                ratios.push_back((other.*work)[r] / std::max((ours.*work)[r], 1e-9));
            }
            std::printf("    text source throughput / %-27s ", other.name);
            if (median(ours.*work) > 0 && median(other.*work) > 0)
                std::printf("%.2fx of medians; ", median(other.*work) / median(ours.*work));
            else
                std::printf("medians not resolved; ");
            if (resolved) {
                const Spread s = spread(ratios);
                std::printf("per round %.2fx (%.2f-%.2fx)\n", s.median, s.low, s.high);
            } else {
                // The start of a program varied by more than its work on this text.
                std::printf("some rounds not resolved (start jitter above the work)\n");
            }
        }
    };
    table("fresh process by the clock, start subtracted", &Tool::work);
    table("fresh process by CPU time, start subtracted", &Tool::cpuWork);
    const Tool& ours = text.tools[0];
    std::printf("  start included (medians):");
    for (const Tool& tool : text.tools)
        std::printf("  %s %.4f s", tool.name, median(tool.text));
    std::printf("\n  start alone (1-byte file, medians):");
    for (const Tool& tool : text.tools)
        std::printf("  %s %.4f s", tool.name, median(tool.start));
    if (!ours.ownClock.empty())
        std::printf("\n  text source, OpenFile by the child's own clock: median %.4f s", median(ours.ownClock) / 1e9);
    const double tableMb = double((portions + 1) * 4) / 1e6;
    std::printf("\n  text source peak resident: %.1f MB over a 1-byte file, %.1f MB over this text: growth %.1f MB; "
                "portion table %.1f MB\n",
                median(ours.startPeakKb) / 1024, median(ours.textPeakKb) / 1024,
                (median(ours.textPeakKb) - median(ours.startPeakKb)) / 1024, tableMb);
}

// The figure of the older benchmark, named for what it is: every page it touches is mapped.
void repeatedInProcess(const Text& text)
{
    TReadTextFile source;
    source.SetFileName(text.path);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        source.OpenFile();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
        source.CloseFile();
    }
    const double mb = double(text.megabytes * 1024 * 1024) / 1e6;
    std::printf("  second figure, repeated open in one process (best of 5, its pages already mapped): %.4f s, %.0f MB/s\n",
                best, mb / best);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak resident size of this process. Not getrusage: a child started by posix_spawn shares its
// parent's memory until it runs its program, and that peak would count as the child's.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Prints the nanoseconds of the open by the clock, then by the CPU time it took, then the peak
// resident kilobytes of the process.
int openOnce(const char* file)
{
    TReadTextFile source;
    source.SetFileName(QString::fromLocal8Bit(file));
    const double cpu = cpuSeconds();
    QElapsedTimer t;
    t.start();
    source.OpenFile();
    const qint64 ns = t.nsecsElapsed();
    const double cpuNs = (cpuSeconds() - cpu) * 1e9;
    if (!source.OpenedFile())
        return 1;
    std::printf("%lld %.0f %ld\n", static_cast<long long>(ns), cpuNs, peakResidentKb());
    return 0;
}

// The bytes alone, as the text source could get them: read() in pieces of the reader's size, or
// the file mapped. Each touches one byte in 64 and prints its nanoseconds.
int bytesAlone(const char* file, bool mapped)
{
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    struct stat info {};
    ::fstat(fd, &info);
    QElapsedTimer t;
    t.start();
    unsigned sum = 0;
    if (mapped) {
        if (info.st_size > 0) {
            void* p = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p == MAP_FAILED)
                return 1;
            const auto* bytes = static_cast<const unsigned char*>(p);
            for (off_t i = 0; i < info.st_size; i += 64)
                sum += bytes[i];
            ::munmap(p, size_t(info.st_size));
        }
    } else {
        constexpr size_t piece = 64 * 1024;
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[piece]);
        for (ssize_t n; (n = ::read(fd, buffer.get(), piece)) > 0;) {
            for (ssize_t i = 0; i < n; i += 64)
                sum += buffer[size_t(i)];
        }
    }
    const qint64 ns = t.nsecsElapsed();
    ::close(fd);
    std::printf("%lld %u\n", static_cast<long long>(ns), sum & 1);
    return 0;
}

std::string selfPath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string("textsource_bench");
}

}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--open")
        return openOnce(argv[2]);
    if (argc == 3 && (std::string(argv[1]) == "--read" || std::string(argv[1]) == "--map"))
        return bytesAlone(argv[2], std::string(argv[1]) == "--map");
    if (argc == 4 && std::string(argv[1]) == "--write")
        return writeText(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong() * 1024 * 1024) ? 0 : 1;

    int rounds = 11;
    std::vector<qint64> sizes{2, 20, 200};
    QString folder = QDir::tempPath();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--sizes") {
            sizes.clear();
            for (const QByteArray& s : QByteArray(argv[i + 1]).split(','))
                sizes.push_back(std::max<qint64>(1, s.toLongLong()));
        } else if (option == "--dir") {
            folder = QString::fromLocal8Bit(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: textsource_bench [--rounds N] [--sizes 2,20,200] [--dir FOLDER]\n"
                                 "       textsource_bench --open FILE\n"
                                 "       textsource_bench --write FILE MEGABYTES\n");
            return 2;
        }
    }

    QTemporaryDir dir(folder + QStringLiteral("/textsource_bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(folder));
        return 1;
    }
    const std::string self = selfPath();
    std::vector<Text> texts;
    for (const qint64 megabytes : sizes) {
        // A folder per text: each open writes "index.dat" beside its file.
        const QString sub = dir.filePath(QString::number(megabytes));
        QDir().mkpath(sub);
        QDir().mkpath(sub + QStringLiteral("/one"));
        Text text{megabytes, sub + QStringLiteral("/text.txt"), sub + QStringLiteral("/one/a.txt"), {}, {}};
        QFile one(text.oneByte);
        if (!writeText(text.path, megabytes * 1024 * 1024) || !one.open(QIODevice::WriteOnly) || one.write("a", 1) != 1) {
            std::fprintf(stderr, "cannot write the texts in %s\n", qPrintable(sub));
            return 1;
        }
        one.close();
        text.tools.push_back(Tool{"text source open + index", {self, "--open"}, nullptr, true});
        text.tools.push_back(Tool{"wc -l", {"wc", "-l"}});
        text.tools.push_back(Tool{"LC_ALL=C wc -w", {"wc", "-w"}, "LC_ALL=C"});
        text.tools.push_back(Tool{"bytes alone, read() 64 KiB", {self, "--read"}});
        text.tools.push_back(Tool{"bytes alone, mapped", {self, "--map"}});
        texts.push_back(std::move(text));
    }
    std::printf("texts in %s; load average (1 min) %.2f at the start\n", qPrintable(dir.path()), loadAverage());

    // One unmeasured round: the texts and the programs in the page cache.
    for (Text& text : texts) {
        measureRound(text, 0);
        for (Tool& tool : text.tools)
            tool = Tool{tool.name, tool.argv, tool.extraEnv, tool.printsOwnClock};
        text.loads.clear();
    }
    for (int round = 0; round < rounds; ++round) {
        for (Text& text : texts)
            measureRound(text, round);
    }
    for (const Text& text : texts) {
        TReadTextFile source;
        source.SetFileName(text.path);
        source.OpenFile();
        report(text, qint64(source.IndexCount()) + 1);
        repeatedInProcess(text);
    }
    std::printf("\nload average (1 min) %.2f at the end\n", loadAverage());
    return 0;
}
