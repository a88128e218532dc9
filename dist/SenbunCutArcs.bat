@REM 線分交点で切断（円・円弧も）：選択した線分・円・円弧の交点で、円・円弧も切断します
REM #jww
REM #cd
REM #h1
REM #hc 切断する線分・円・円弧を範囲選択してください
REM #ht10
REM #zz
REM #zw
REM #e
@echo off
REM SenbunCut.exe と同じフォルダに置いてください。
"%~dp0SenbunCut.exe" /arcs
