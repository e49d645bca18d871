# Sourced by test.sh and build-cost.sh: how the test build is configured, in one place.
test_cmake_options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTL_SANITIZE=ON -DTL_BUILD_BENCH=ON)
