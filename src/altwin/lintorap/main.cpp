/*
 * Hands the whole run and its exit code to startLintoraP.
 */
#include "altwin/lintorap/lintorapprogram.h"

int main(int argc, char** argv)
{
    return lintora::altwin::startLintoraP(argc, argv);
}
