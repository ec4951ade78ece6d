// A stand-in for the trainer library libdrillmate.so. It logs every call it receives, and what the
// callbacks it calls answer, one line each (bytes as they are) to the file that
// DRILLMATE_DOUBLE_LOG names; it keeps a copy of the callback table; and at "open_main_menu" it
// runs the script that DRILLMATE_DOUBLE_SCRIPT names, one command a line:
//   <when> <slot> [arguments]   when: now (during the call), later (from the event loop after the
//                               call returned), thread (from a thread of its own, during the call)
//   nest                        "open_main_menu" runs an event loop until the later commands ran
//                               or "close_main_menu" came
//   throw                       "open_main_menu" throws after the commands of now and thread
// Slots and arguments ("null" passes a null pointer, "empty" an empty text; texts take \r, \n,
// \\ and \xHH):
//   0 <file>       1 <byte>       2       3 <byte> <text>
//   4 [null]       writes the two records to <log>.rec and <log>.set
//   5 <recfile> <setfile> | 5 null
//   6              logs the folder, then writes 10 bytes after its NUL
//   7 <text>       8 <class> <key2>
// "close_main_menu" logs the size of ssread.dat in the data folder ("missing" when there is none),
// read through slot 6 at that moment. With DOUBLE_WITHOUT_SYNCAPP the library lacks "SyncApp".
#include "app/trainer/trainerabi.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#define DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TTrainerCallbacks table {};
bool haveTable = false;
QPointer<QObject> laterContext;
QPointer<QEventLoop> nestedLoop;
std::mutex logMutex;

std::string envPath(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void logLine(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(logMutex);
    const std::string path = envPath("DRILLMATE_DOUBLE_LOG");
    if (path.empty())
        return;
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

void writeFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A text argument: null, empty or the unescaped bytes; holder keeps them.
const char* textArgument(const std::string& word, std::string& holder)
{
    if (word == "null")
        return nullptr;
    holder = word == "empty" ? std::string() : unescape(word);
    return holder.c_str();
}

void runSlot(const std::string& command)
{
    std::istringstream in(command);
    int slot = -1;
    in >> slot;
    std::string a;
    std::string b;
    in >> a;
    std::getline(in >> std::ws, b);
    std::string holderA;
    std::string holderB;
    switch (slot) {
    case 0:
        table.TrainerOpenDocument(textArgument(a, holderA));
        logLine("0 " + a);
        break;
    case 1:
        table.TrainerSetReading(static_cast<TTrainerBool>(std::stoi(a)));
        logLine("1 " + a);
        break;
    case 2:
        logLine("2 -> " + std::to_string(table.TrainerIsTextOpen()));
        break;
    case 3:
        table.TrainerShowText(static_cast<TTrainerBool>(std::stoi(a)), textArgument(b, holderB));
        logLine("3 " + a);
        break;
    case 4: {
        if (a == "null") {
            table.TrainerGetSettings(nullptr, nullptr);
            logLine("4 null");
            break;
        }
        std::vector<unsigned char> rec(TRAINER_TEXT_RECORD_SIZE, 0xAB);
        std::vector<unsigned char> set(TRAINER_SETTINGS_RECORD_SIZE, 0xAB);
        table.TrainerGetSettings(rec.data(), set.data());
        const std::string log = envPath("DRILLMATE_DOUBLE_LOG");
        writeFile(log + ".rec", rec.data(), rec.size());
        writeFile(log + ".set", set.data(), set.size());
        logLine("4");
        break;
    }
    case 5: {
        if (a == "null") {
            table.TrainerSetSettings(nullptr, nullptr);
            logLine("5 null");
            break;
        }
        // Copies of the exact sizes, so a read past them would show.
        const std::string recBytes = readFile(a);
        const std::string setBytes = readFile(b);
        std::vector<char> rec(recBytes.begin(), recBytes.end());
        std::vector<char> set(setBytes.begin(), setBytes.end());
        rec.resize(TRAINER_TEXT_RECORD_SIZE);
        set.resize(TRAINER_SETTINGS_RECORD_SIZE);
        table.TrainerSetSettings(rec.data(), set.data());
        logLine("5");
        break;
    }
    case 6: {
        const char* folder = table.TrainerGetDataFolder();
        if (!folder) {
            logLine("6 null");
            break;
        }
        logLine(std::string("6 ") + folder);
        std::memcpy(const_cast<char*>(folder) + std::strlen(folder) + 1, "0123456789", 10);
        break;
    }
    case 7: {
        const char* text = textArgument(a, holderA);
        std::uint16_t len = 0;
        const bool translated = table.GetPerevod(0, &text, &len);
        logLine("7 " + std::to_string(translated) + " " + (text ? std::string(text) : std::string("null")));
        break;
    }
    case 8: {
        const char* fontName = nullptr;
        std::int32_t i1 = 0;
        std::int32_t i2 = 0;
        const bool found = table.GetFontComp(textArgument(a, holderA), textArgument(b, holderB), &fontName, &i1, &i2);
        logLine("8 " + std::to_string(found));
        break;
    }
    default:
        logLine("? " + command);
        break;
    }
}

}

#ifndef DOUBLE_WITHOUT_SYNCAPP
DOUBLE_EXPORT void SyncApp(uintptr_t AppHandle)
{
    logLine("SyncApp " + std::to_string(AppHandle));
}
#endif

DOUBLE_EXPORT void open_main_menu(const TTrainerCallbacks* Callbacks, const char* ProgramText, const char* Language)
{
    logLine(std::string("open_main_menu ") + (ProgramText ? ProgramText : "null") + " "
            + (Language ? Language : "null"));
    if (Callbacks) {
        table = *Callbacks;
        haveTable = true;
    }
    std::vector<std::string> now;
    std::vector<std::string> later;
    std::vector<std::string> threaded;
    bool nest = false;
    bool throws = false;
    std::istringstream script(readFile(envPath("DRILLMATE_DOUBLE_SCRIPT")));
    for (std::string line; std::getline(script, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string when;
        words >> when;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (when == "now")
            now.push_back(rest);
        else if (when == "later")
            later.push_back(rest);
        else if (when == "thread")
            threaded.push_back(rest);
        else if (when == "nest")
            nest = true;
        else if (when == "throw")
            throws = true;
    }
    if (!haveTable)
        return;
    for (const std::string& command : now)
        runSlot(command);
    if (!threaded.empty()) {
        std::thread worker([&threaded] {
            for (const std::string& command : threaded)
                runSlot(command);
        });
        worker.join();
    }
    if (throws)
        throw std::runtime_error("the trainer failed");
    if (later.empty())
        return;
    // Timers of its own, gone with the context at "close_main_menu": nothing of this library's
    // code may stay queued in the program once it is released.
    if (!laterContext)
        laterContext = new QObject;
    QEventLoop loop;
    QPointer<QEventLoop> quitting = nest ? &loop : nullptr;
    auto* timer = new QTimer(laterContext.data());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [later, quitting] {
        for (const std::string& command : later)
            runSlot(command);
        logLine("later done");
        if (quitting)
            quitting->quit();
    });
    timer->start(0);
    if (nest) {
        nestedLoop = &loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(20000);
        loop.exec();
        logLine("nest done");
    }
}

DOUBLE_EXPORT void close_main_menu()
{
    std::string marker = "no table";
    if (haveTable) {
        const char* folder = table.TrainerGetDataFolder();
        if (!folder) {
            marker = "no folder";
        } else {
            FILE* f = std::fopen((std::string(folder) + "/ssread.dat").c_str(), "rb");
            if (!f) {
                marker = "ssread.dat missing";
            } else {
                std::fseek(f, 0, SEEK_END);
                marker = "ssread.dat " + std::to_string(std::ftell(f));
                std::fclose(f);
            }
        }
    }
    logLine("close_main_menu " + marker);
    if (nestedLoop)
        nestedLoop->quit();
    delete laterContext.data();
    haveTable = false;
}

// For tests in the same process: the table this library keeps, or null before the first
// "open_main_menu".
DOUBLE_EXPORT const TTrainerCallbacks* drillmate_double_table()
{
    return haveTable ? &table : nullptr;
}
