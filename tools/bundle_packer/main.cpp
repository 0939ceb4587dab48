// bundle_packer LAYOUT SOURCE_ROOT OUT_DIR: builds the bundles a layout file lists, and their
// manifest, from the folders and files below SOURCE_ROOT into OUT_DIR.
// bundle_packer --resources FOLDER OUT_DIR: packs FOLDER as the built-in resources OUT_DIR/resources.
#include <cstdio>
#include <string>

#include "platform/engine/bundle_packer.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--resources") {
        std::string error;
        if (!engine::BundlePacker::PackResources(argv[2], argv[3], error)) {
            std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: bundle_packer LAYOUT SOURCE_ROOT OUT_DIR | --resources FOLDER OUT_DIR\n");
        return 2;
    }
    std::string error;
    if (!engine::BundlePacker::PackLayout(argv[1], argv[2], argv[3], error)) {
        std::fprintf(stderr, "bundle_packer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
