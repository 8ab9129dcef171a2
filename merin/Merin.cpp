// Merin: the Merin model's end-user program.
#include "merin/forms/MerinProgram.h"

int main(int argc, char** argv) { return vyr::merin::RunMerinProgram(argc, argv, vyr::Edition::EndUser); }
