// Build-time generator of the placeholder pictures and sounds listed in the
// manifests under assets/, so no bulk binary has to live in the repository.
#include <iostream>
#include <string>
#include <vector>

#include "tools/assetgen/AssetGenerator.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return assetgen::AssetGenerator::run(args, std::cout, std::cerr);
}
