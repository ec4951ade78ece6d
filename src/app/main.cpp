/*
 * Hands the whole run and its exit code to startLintora.
 */
#include "app/mainwindow/lintoraprogram.h"

int main(int argc, char** argv)
{
    return lintora::app::startLintora(argc, argv);
}
