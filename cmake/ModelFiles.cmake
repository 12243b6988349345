# The pure files of each folder (no Qt, no screen): they build into the folder's model library,
# <folder library>_model, which links only the model libraries before it and FFTW. A file joins by
# being named here; one that includes Qt or calls a form then fails to build or to link.

vx_model_files(platform/sys
  AtomicFile.cpp AtomicFile.h FileAccess.cpp FileAccess.h FileLock.cpp FileLock.h Sys.cpp Sys.h)

vx_model_files(platform/ini
  IniFile.cpp IniFile.h)

vx_model_files(platform/sipr
  Sipr.cpp Sipr.h)

vx_model_files(platform/chart
  ChartMath.cpp ChartMath.h ContourMath.cpp ContourMath.h SeriesExport.cpp SeriesExport.h)

vx_model_files(shared
  DateText.cpp DateText.h ExampelLabels.cpp ExampelLabels.h FileTexts.cpp FileTexts.h HeartLimits.cpp
  HeartLimits.h NumberText.cpp NumberText.h SideFiles.cpp SideFiles.h
  StrCon.cpp StrCon.h TextPadding.cpp TextPadding.h)

vx_model_files(analysis/core
  BandLimits.cpp BandLimits.h curvefit.cpp curvefit.h DataEditorCalc.cpp DataEditorCalc.h
  DesktopMap.cpp DesktopMap.h Dsp.cpp Dsp.h EntryTrial.cpp EntryTrial.h ExportSelection.h HeartRange.cpp HeartRange.h
  LaunchGuards.cpp LaunchGuards.h
  LocaleNumbers.cpp LocaleNumbers.h mathpas.cpp mathpas.h MeasuringPoint.cpp MeasuringPoint.h
  Notation.cpp Notation.h OptionFiles.cpp OptionFiles.h RecordOrTable.cpp RecordOrTable.h Resample.cpp Resample.h RriFile.cpp
  RriFile.h RriText.h SignalAnalysis.cpp SignalAnalysis.h SignalAnalysisPeaks.cpp SystemConfig.cpp
  SystemConfig.h TachoPrint.cpp TachoPrint.h TachoText.cpp TachoText.h TimeSegments.cpp
  TimeSegments.h Variable.cpp Variable.h ZoomRange.cpp ZoomRange.h)

vx_model_files(analysis/frame
  FFTAnCalc.cpp FFTAnCalc.h FrameGuards.cpp FrameGuards.h FrameText.cpp FrameText.h StatRowNames.cpp
  StatRowNames.h)

vx_model_files(analysis/timedomain
  HistMath.cpp HistMath.h HistText.cpp HistText.h ScatCalc.cpp ScatCalc.h ScatText.cpp ScatText.h
  statgrphText.cpp statgrphText.h StatText.cpp StatText.h TrendCalc.cpp TrendCalc.h TrendText.cpp
  TrendText.h)

vx_model_files(analysis/spectral
  ARCalc.cpp ARCalc.h ARText.cpp ARText.h CZFCalc.cpp CZFCalc.h CZFText.cpp CZFText.h
  FFTAnState.cpp FFTAnState.h FFTAnText.cpp FFTAnText.h LombCalc.cpp LombCalc.h LombText.cpp
  LombText.h ReportCalc.cpp ReportCalc.h)

vx_model_files(analysis/timefreq
  FFTSeqCalc.cpp FFTSeqCalc.h FFTSeqOptions.cpp FFTSeqOptions.h FFTSeqSeries.cpp FFTSeqSeries.h
  FFTSeqViews.h FFTresTable.cpp FFTresTable.h PodatkiTabele.cpp PodatkiTabele.h SegmentFft.cpp
  SegmentFft.h TfAnimation.cpp TfAnimation.h TfScales.cpp TfScales.h)

vx_model_files(analysis/interchange
  BurdickTxb.cpp CardiaxCrx.cpp ConvertCommon.cpp ConvertCommon.h CsvColours.cpp CsvColours.h
  CsvTables.cpp EntryTrials.cpp EntryTrials.h FormatHeads.cpp FormatHeads.h FreezeFramer.cpp HolterParsers.h MarquetteMib.cpp MarquetteQrs.cpp
  MiniAnalysisAsc.cpp MiniLogger.cpp MortaraTxt.cpp NerveExpress.cpp NoHeartValues.cpp NoHeartValues.h Parsers.h PolarHrm.cpp
  PowerLabChart.cpp ResultsRow.cpp ResultsRow.h ReynoldsDat.cpp ReynoldsTxt.cpp SuuntoSdf.cpp
  TextBeats.cpp ZephyrCsv.cpp ZymedBea.cpp ZymedTxt.cpp)

vx_model_files(fileprep/core
  BeatEditor.cpp BeatEditor.h BeatFile.cpp BeatFile.h FormatCodes.h IIRFILDelf.cpp IIRFILDelf.h
  Layout.cpp Layout.h MarkerFile.cpp MarkerFile.h RWaveDetector.cpp RWaveDetector.h Repository.cpp
  Repository.h SampleFile.cpp SampleFile.h TextLines.cpp TextLines.h Turbulence.cpp Turbulence.h Variable.cpp
  Variable.h)

vx_model_files(fileprep/import
  AcqRecord.cpp AcqRecord.h AdcSplit.cpp AdcSplit.h BinRecord.cpp BinRecord.h ByteSource.cpp
  ByteSource.h CodasRecord.cpp CodasRecord.h CsvRecord.cpp CsvRecord.h CustoRecord.cpp CustoRecord.h
  DquestRecord.cpp DquestRecord.h DsiAsciiRecord.cpp DsiAsciiRecord.h DsiRecord.cpp DsiRecord.h
  DynaRecord.cpp DynaRecord.h EcgText.cpp EcgText.h EdfRecord.cpp EdfRecord.h EmblaRecord.cpp
  EmblaRecord.h HeaderChecks.cpp HeaderChecks.h InfoRows.cpp InfoRows.h MedNaticRecord.cpp
  MedNaticRecord.h MitRecord.cpp MitRecord.h MortaraRecord.cpp MortaraRecord.h Poly5Record.cpp
  Poly5Record.h RawRecord.cpp RawRecord.h ReaderCore.cpp ReaderCore.h RecordingFormat.cpp
  RecordingFormat.h SonRecord.cpp SonRecord.h TextRecord.cpp TextRecord.h VagusRecord.cpp
  VagusRecord.h VitaportRecord.cpp VitaportRecord.h WavRecord.cpp WavRecord.h XmlLines.cpp
  XmlLines.h)
