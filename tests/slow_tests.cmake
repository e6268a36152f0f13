# The slowest test cases, read by ctest after the list of test cases (tests/CMakeLists.txt
# adds it), so that they start first: on a machine with two cores a long case that
# starts last runs alone at the end while the other core waits. Once a build folder
# has run its tests, ctest orders them by its own timings (Testing/Temporary) instead;
# this table is for the first run in a fresh folder, which CI's always is.
#
# Each row: the start of a test name (every case whose name starts so) and its cost,
# seconds measured on two cores (RelWithDebInfo). Only the order matters: a case not
# listed costs 0 and runs after these. A row that matches nothing is harmless.
set(lark_slow_tests
    "CullingSearches.RandomSearchesForEveryPocket" 16
    "SaveKill.TheDesktopStore" 14
    "SolverRig." 8
    "CullingSearches." 5
    "SaveKill." 3
    "SaveDamageBytes." 2
    "SaveDamageHugeLists." 2
    "CullingShots." 1.5
    "SaveStoreFile.EveryTruncation" 1.5)

# larkspire_tests_TESTS: every case gtest_discover_tests registered, in the include file
# that ctest reads just before this one.
foreach(lark_test IN LISTS larkspire_tests_TESTS)
  set(lark_rows ${lark_slow_tests})
  while(lark_rows)
    list(POP_FRONT lark_rows lark_prefix lark_cost)
    string(FIND "${lark_test}" "${lark_prefix}" lark_at)
    if(lark_at EQUAL 0)
      set_tests_properties("${lark_test}" PROPERTIES COST ${lark_cost})
      break()
    endif()
  endwhile()
endforeach()
