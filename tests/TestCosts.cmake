# The suites that run longest, by their seconds on a 2-core machine under the
# sanitizers, as CTest's COST: CTest starts the costliest tests first, so the
# long ones do not start last and run on alone while the other cores are
# idle. A checkout has no timings of an earlier run (CTestCostData.txt), and
# without a cost CTest starts the tests in the order they were added. The
# figures only order the start; they need not be exact.
set(TAVLO_TEST_COSTS
  VevuVideoExport 43
  Dialog/ExportEveryChoice 33
  ScreenCaptureOnX.OnX 29
  Catalogue/ExportEveryContainer 25
  OutputFiles 23
  EditorEndToEnd 20
  EditorActionsOnScreen.OnX 19
  EditTimelineWiring 19
  ScreenRecorderWindowTest 18
  AirRecording 17
  Catalogue/ExportEverySoundContainer 16
  LargePictureTest 16
  EditorActions 14
  ScreenRecorderSharedScreen 14
  EditorExportRun 12
  Targets/KernelFastPathTest 12
  EditorCommands 12
  EditorClose 12
  RecordTimerWindowTest 10
  EditorInspectorOnScreen 10
  PreviewView 9
  EditorRealPanes.OnX 9
  StockBrowser 9
  VEAudioRecorderOnServer 8
  VEVideoSourceReader 8)

# The cost of the test <name> in <out>, or nothing.
function(tavlo_test_cost name out)
  list(FIND TAVLO_TEST_COSTS "${name}" at)
  set(cost "")
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET TAVLO_TEST_COSTS ${at} cost)
  endif()
  set(${out} "${cost}" PARENT_SCOPE)
endfunction()
