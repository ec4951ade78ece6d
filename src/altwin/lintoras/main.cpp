/*
 * Hands the whole run and its exit code to startLintoras.
 */
#include "altwin/lintoras/lintorasprogram.h"

int main(int argc, char** argv)
{
    return lintora::altwin::startLintoras(argc, argv);
}
