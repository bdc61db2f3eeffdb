/*
 * Hands the arguments to run, whose result becomes the exit status.
 */
#include "app/entry.h"

int main(int argc, char** argv)
{
    return brevane::app::run(argc, argv);
}
