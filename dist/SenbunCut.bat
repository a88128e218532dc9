@REM 線分交点で切断：選択した線分同士の交点で線分を切断します
REM #jww
REM #cd
REM #h1
REM #hc 切断する線分を範囲選択してください
REM #ht10
REM #zz
REM #zw
REM #e
@echo off
REM SenbunCut.exe と同じフォルダに置いてください。
"%~dp0SenbunCut.exe"
