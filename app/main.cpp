/*
 * Hands the command line to runVeltrano and returns its result as exit code.
 */
#include "shell/VeltranoApp.h"

int main(int argc, char** argv)
{
    return veltrano::runVeltrano(argc, argv);
}
