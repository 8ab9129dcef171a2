// MerinDebug: the Merin model's configuration and debug program.
#include "merin/forms/MerinProgram.h"

int main(int argc, char** argv) { return vyr::merin::RunMerinProgram(argc, argv, vyr::Edition::Debug); }
