// TaldoDebug: the Taldo model's configuration and debug program.
#include "taldo/forms/TaldoProgram.h"

int main(int argc, char** argv) { return vyr::taldo::RunTaldoProgram(argc, argv, vyr::Edition::Debug); }
