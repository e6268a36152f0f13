// larkspire-lab: the shot lab's program; every command is in lab.cpp (see lab.h).
//
//   larkspire-lab place --mode Black --condition MediumAngle --seed 7 --count 100 --strike
//   larkspire-lab pot-check --count 2000 --json
#include <iostream>
#include <string>
#include <vector>

#include "lab/lab.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return lab::Run(args, std::cout, std::cerr);
}
