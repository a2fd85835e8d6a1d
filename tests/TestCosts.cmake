# The suites that run longest, by their seconds on a 2-core machine in the
# slowest of the three trees that run them (the sanitizers', the thread
# checker's, the optimised one), as CTest's COST: CTest starts the costliest
# tests first, so the long ones do not start last and run on alone while the
# other cores are idle. A checkout has no timings of an earlier run
# (CTestCostData.txt), and without a cost CTest starts the tests in the order
# they were added. The figures only order the start; they need not be exact.
set(TAVLO_TEST_COSTS
  LongExportTwoClips 90
  ScreenCaptureOnX.OnX 55
  Processors/ExportsInARow 52
  EditorActions 45
  PictureImportBounds 33
  LongExportOneClip 43
  VevuVideoExport 42
  Dialog/ExportEveryChoice 35
  EditorEndToEnd 26
  OutputFiles 26
  ScreenRecorderWindowTest 23
  VEVideoSourceReader 23
  EditorActionsOnScreen.OnX 23
  PreviewViewPlayback 21
  AirReceiverLoopback 19
  EditTimelineWiring 19
  AirRecording 19
  PreviewViewPlayback.OnX 18
  VevuAssetEncoder 18
  EditorExportRun 18
  EditorRealPanes 17
  EditorRealPanes.OnX 15
  ScreenRecorderSharedScreen 15
  VEAudioRecorderOnServer 15
  AirMirroring 14
  Catalogue/ExportEverySoundContainer 14
  EditorClose 14
  ExportSizeRange 14
  Store 14
  PreviewView 14
  EditorCommands 13
  ScreenRecorderStates 11
  LargePictureTest 11
  Targets/KernelFastPathTest 11
  EditorInspectorOnScreen 10
  RecordTimerWindowTest 10
  EditorViewer 9
  EditorInspectorSound 9
  AVEncoderOrder 9
  VoiceOverWindow 9
  InspectorEdits 8
  StockBrowser 8
  StockInEditor 8
  StockInEditor.OnX 8)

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
