# The build folders and their settings, sourced by the other scripts so that
# each one reuses what another already built: the same folder with the same
# flags is never rebuilt from scratch.
#   build/      native, Release, warnings as errors (the tool, tests, benchmarks)
#   build-win/  Windows (MinGW-w64), Release, warnings as errors, no tests
# Run from the project's root.

configure_native() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DJWCUT_WERROR=ON "$@"
}

configure_windows() {
  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DJWCUT_WERROR=ON "$@"
}
