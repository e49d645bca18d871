# Sourced by test.sh and build-cost.sh: how the test build is configured, in one place.
# clang, so that its warnings (errors here) fail the tests as gcc's do; lld links the many
# sanitized test executables in a fraction of the time GNU ld takes.
# Each test program runs every class in a process of its own (TL_TEST_CLASSES_ALONE), so that no
# class passes only on what an earlier one left behind.
test_cmake_options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTL_SANITIZE=ON -DTL_BUILD_BENCH=ON
                    -DTL_TEST_CLASSES_ALONE=ON
                    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
