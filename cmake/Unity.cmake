# Each target compiles its files in batches of eight, one compiler run a batch: most of a file's
# compile time went on the headers every file includes (Qt's and the test frameworks' above all),
# which a batch reads once. A file that defines a file-local name another file of its target also
# defines (a helper, a constant, a fixture) compiles on its own, listed here: in one batch the two
# would clash, or a call could find the other file's overload. A new clash fails the build of the
# batch; give the name a name of its own or list the file.
option(VX_UNITY "Compile each target's files in batches" ON)
if(VX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # In a batch every file is an included one, and g++ then warns of each class that derives from a
  # file-local one (every test over a fixture in an anonymous namespace); a file of its own never
  # shares such a class with another file, so the warning says nothing here.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

# Called at the end of the top-level CMakeLists, when every folder with targets is known.
function(vx_files_compiled_alone)
  set(files
  analysis/core/RecordOrTable.cpp analysis/core/Resample.cpp analysis/core/RriFile.cpp
  analysis/core/TimedomChart.cpp analysis/core/TimedomEvents.cpp
  analysis/interchange/CsvTables.cpp analysis/interchange/MarquetteMib.cpp
  analysis/interchange/MiniLogger.cpp analysis/interchange/PolarHrm.cpp
  analysis/interchange/ZephyrCsv.cpp analysis/interchange/ZymedBea.cpp analysis/spectral/CZFAn.cpp
  analysis/spectral/CZFCalc.cpp analysis/spectral/FFTAn.cpp analysis/spectral/LombAn.cpp
  analysis/spectral/LombCalc.cpp analysis/timedomain/TrendCalc.cpp
  analysis/timedomain/statgrph.cpp analysis/timefreq/FFTSeqOutput.cpp
  analysis/timefreq/PodatkiTabele.cpp fileprep/core/Repository.cpp fileprep/import/CustoRecord.cpp
  fileprep/import/DquestRecord.cpp fileprep/import/DsiAsciiRecord.cpp
  fileprep/import/DsiRecord.cpp fileprep/import/DynaRecord.cpp fileprep/import/HandlerFrame.cpp
  fileprep/import/HeaderChecks.cpp fileprep/import/InfoRows.cpp fileprep/import/MitRecord.cpp
  fileprep/import/Poly5Record.cpp fileprep/import/SepForm.cpp fileprep/import/SonRecord.cpp
  fileprep/import/TextWindow.cpp fileprep/import/VagusRecord.cpp
  fileprep/import/VitaportWindow.cpp tests/analysis/core/model/test_record_or_table.cpp
  tests/analysis/core/test_tachoprint.cpp tests/analysis/core/test_timesegments.cpp
  tests/analysis/spectral/model/test_czf_calc.cpp
  tests/analysis/spectral/model/test_spectrum_peaks.cpp
  tests/analysis/timedomain/test_segstat_main.cpp tests/analysis/timedomain/test_trend.cpp
  tests/analysis/timedomain/test_trend_report.cpp tests/analysis/timefreq/test_results_window.cpp
  tests/analysis/timefreq/test_tf_surface_peaks.cpp tests/app/test_real_dialogs.cpp
  tests/app/test_ways_into_a_record.cpp tests/fileprep/app/test_edits_kept.cpp
  tests/fileprep/app/test_example_edf.cpp tests/fileprep/app/test_open_keeps_recording.cpp
  tests/fileprep/app/test_paths_beyond_ascii.cpp tests/fileprep/core/test_pvcview.cpp
  tests/fileprep/import/model/test_dsi.cpp tests/fileprep/import/model/test_dyna.cpp
  tests/fileprep/import/model/test_mortara.cpp tests/fileprep/import/model/test_poly5.cpp
  tests/fileprep/import/model/test_raw.cpp tests/fileprep/import/model/test_son.cpp
  tests/fileprep/import/model/test_vagus.cpp tests/fileprep/import/model/test_vitaport.cpp
  tests/fileprep/import/model/test_wav.cpp tests/fileprep/import/test_info_windows.cpp
  tests/fileprep/import/test_mit.cpp tests/fileprep/import/test_reader_screenshots.cpp
  tests/fileprep/import/test_save_source.cpp tests/fileprep/import/test_vpconv_form.cpp
  tests/platform/registry/test_registry_writers.cpp
  )
  list(TRANSFORM files PREPEND ${CMAKE_SOURCE_DIR}/)
  set_source_files_properties(${files} DIRECTORY ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
