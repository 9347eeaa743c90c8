# The planning commit over the sample in its main window, which the fixture makes with the
# program's own code; links the program's libraries whole so every persistent class is there.
get_property(_plan_commit_libs GLOBAL PROPERTY ORVEX_LIBRARIES)
orvex_link_whole(bench_${_n} ${_plan_commit_libs})
target_link_libraries(bench_${_n} PRIVATE orvex_sample_project Qt6::Widgets)
target_compile_definitions(bench_${_n} PRIVATE ORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
