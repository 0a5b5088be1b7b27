/*
 * Hands the command line to lmx::run and returns its result.
 */
#include "lib/run.hpp"

int main(int argc, char** argv) { return lmx::run(argc, argv); }
