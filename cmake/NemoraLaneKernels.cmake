# Whether the group path's lane kernels can be built here, and with which flags.
#
#   NEMORA_LANE_KERNELS  the two-lane (SSE2) kernel: an x86-64 processor and <immintrin.h>
#   NEMORA_AVX2_LANES    the four-lane kernel as well: the compiler takes -mavx2 and has
#                        __builtin_cpu_supports, with which baseline code asks for AVX2
#
# Both are cache options, on where the checks pass; switched off, the project builds and runs
# with every voice on its own path.
include(CheckCXXSourceCompiles)

set(_nemora_lanes_default OFF)
set(_nemora_avx2_default OFF)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    check_cxx_source_compiles([=[
        #include <immintrin.h>
        int main() { __m128d x = _mm_set1_pd (1.0); return _mm_movemask_pd (_mm_add_pd (x, x)); }
    ]=] NEMORA_HAS_SSE2_INTRINSICS)

    if(NEMORA_HAS_SSE2_INTRINSICS)
        set(_nemora_lanes_default ON)

        set(CMAKE_REQUIRED_FLAGS -mavx2)
        check_cxx_source_compiles([=[
            #include <immintrin.h>
            int main()
            {
                __m256d x = _mm256_set1_pd (1.0);
                return _mm256_movemask_pd (_mm256_add_pd (x, x)) + (__builtin_cpu_supports ("avx2") ? 1 : 0);
            }
        ]=] NEMORA_HAS_AVX2_INTRINSICS)
        unset(CMAKE_REQUIRED_FLAGS)

        if(NEMORA_HAS_AVX2_INTRINSICS)
            set(_nemora_avx2_default ON)
        endif()
    endif()
endif()

option(NEMORA_LANE_KERNELS "Build the group path's lane kernels (x86-64)" ${_nemora_lanes_default})
option(NEMORA_AVX2_LANES "Build the group path's four-lane AVX2 kernel, chosen at run time" ${_nemora_avx2_default})

# Sets the definitions on `target` (public: the tests read them too) and the flags of the two
# kernel files in `folder`.
function(nemora_configure_lane_kernels target folder warning_flags)
    set(lanes 0)
    set(avx2 0)

    if(NEMORA_LANE_KERNELS)
        set(lanes 1)

        if(NEMORA_AVX2_LANES)
            set(avx2 1)
            set_source_files_properties("${folder}/VoiceLanesAvx2.cpp" PROPERTIES
                COMPILE_OPTIONS "${warning_flags};-mavx2")
        endif()
    endif()

    target_compile_definitions(${target} PUBLIC NEMORA_LANE_KERNELS=${lanes} NEMORA_AVX2_LANES=${avx2})
    message(STATUS "Nemora: lane kernels ${lanes}, AVX2 form ${avx2}")
endfunction()
