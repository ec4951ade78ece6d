// A stand-in for a program that setup starts: appends one line to "<own path>.calls" with the
// folder it was started in and its arguments, tab-separated, and ends.

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 1;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = '\0';
    std::string line = cwd;
    for (int i = 1; i < argc; ++i)
        line += std::string("\t") + argv[i];
    line += '\n';
    std::FILE* log = std::fopen((std::string(self) + ".calls").c_str(), "a");
    if (!log)
        return 1;
    std::fputs(line.c_str(), log);
    return std::fclose(log) == 0 ? 0 : 1;
}
