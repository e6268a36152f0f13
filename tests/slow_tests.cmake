# The slowest test cases, read by ctest after the list of test cases (tests/CMakeLists.txt
# adds it), so that they start first: on a machine with two cores a long case that
# starts last runs alone at the end while the other core waits. Once a build folder
# has run its tests, ctest orders them by its own timings (Testing/Temporary) instead;
# this table is for the first run in a fresh folder, which CI's always is.
#
# Each row: a test case and its cost, seconds measured on two cores (RelWithDebInfo,
# the rest of the machine busy). Only the order matters: a case not listed costs 0 and
# runs after these; a row whose case was renamed or removed is skipped.
set(lark_slow_tests
    "CullingSearches.RandomSearchesForEveryPocketFindThePlainDirection" 16
    "SaveKill.TheDesktopStoreLosesNoAcknowledgedSaveOverAThousandKills" 13.5
    "SolverRig.CushionContactWithoutSpeedAcrossTheLineStaysFinite" 8.4
    "SolverRig.ABallThatMeetsABallAndThenACushionRecordsNoBallContact" 7.6
    "CullingSearches.RandomSearchesOnJitteredTablesFindThePlainDirection" 4.6
    "SaveKill.TheSameHarnessCatchesAnInPlaceWriter" 2.5
    "SaveDamageBytes.EverySingleBitFlipGivesTheBackupOrAPlausibleState" 2.0
    "SaveDamageHugeLists.AMillionEntriesInTheHistory" 1.6
    "CullingShots.RandomShotsOnTheTableRecordThePlainPaths" 1.5
    "SaveStoreFile.EveryTruncationOfARealSaveGivesTheBackupOrNothing" 1.4
    "RenderFrame.ClothInTheMiddleAndTheBackgroundAboveTheTable" 1.3
    "CharconvCompat.ShortestMatchesStdToCharsOverEveryExponent" 1.2
    "DetMathSinCos.SampledRangesAreCorrectlyRounded" 1.2
    "SaveDamageBytes.EveryTruncationStartsOnTheBackupOrTheDefaults" 1.1
    "CullingShots.TwoBallShotsRecordThePlainPaths" 1.0)

# larkspire_tests_TESTS: every case gtest_discover_tests registered, in the include file
# that ctest reads just before this one.
while(lark_slow_tests)
  list(POP_FRONT lark_slow_tests lark_test lark_cost)
  list(FIND larkspire_tests_TESTS "${lark_test}" lark_at)
  if(lark_at GREATER_EQUAL 0)
    set_tests_properties("${lark_test}" PROPERTIES COST ${lark_cost})
  endif()
endwhile()
