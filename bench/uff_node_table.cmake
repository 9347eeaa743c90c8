# The node table and the universal-file import.
target_link_libraries(bench_${_n} PRIVATE orvex_uff)
target_compile_definitions(bench_${_n} PRIVATE ORVEX_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
