#include "driver/run.hpp"

#include <memory>

int main(int argc, char** argv) {
    auto state = std::make_unique<organdump::run_state>();
    return organdump::run(argc, argv, *state);
}
