// Taldo: the Taldo model's end-user program.
#include "taldo/forms/TaldoProgram.h"

int main(int argc, char** argv) { return vyr::taldo::RunTaldoProgram(argc, argv, vyr::Edition::EndUser); }
