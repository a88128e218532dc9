#include "RunSequence.h"

#include "Cutting.h"
#include "MyFunc.h"

platform::ReadStatus TRunSequence::Open(const std::u16string& fn) {
    FileName = fn;
    // Report.status says whether the file counts as read; only then may
    // CutAndQueue rewrite it.
    JG.OpenTempFile(fn, Report);
    JG.S_Init();
    return Report.status;
}

TCounts TRunSequence::Count(const TCutOptions& options, TStatusDisplay& status) {
    TCounts c;
    c.selected = CountSelected(JG, options);
    c.targets = CountTargetLines(JG, options, status);
    c.crossings = CountCrossings(JG, options, status, &found_);
    // The count's indexes and lists are gone: their memory goes back before
    // the dialog waits and the cut adds its pieces.
    platform::ReturnFreeMemory();
    if (status.Due()) status.Show({TCounts::SelectedStage(options.arcs), 0, c.selected});
    return c;
}

bool TRunSequence::RunOk(const TCutOptions& options, TStatusDisplay& status) {
    return RunOk(options, status, FileName);
}

bool TRunSequence::RunOk(const TCutOptions& options, TStatusDisplay& status, const std::u16string& saveAs) {
    return CutAndQueue(options, status) && Save(saveAs);
}

bool TRunSequence::CutAndQueue(const TCutOptions& options, TStatusDisplay& status) {
    // Never rewrite a file that was not read: the output would be "hd" with
    // nothing after it, and the host would delete the whole selection. A
    // file of blanks only (NoRecord) is no selection the host wrote either:
    // rewriting it would hand the host a delete command for whatever it
    // meant.
    if (Report.status != platform::ReadStatus::Ok) return false;
    CutAtCrossings(JG, options, status, found_);
    found_.reset();
    platform::ReturnFreeMemory();
    JG.SendMem(u"hd");
    JG.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    status.Show({TStage::Saving});
    queued_ = true;
    return true;
}

bool TRunSequence::Save(const std::u16string& saveAs) {
    SaveFailure.clear();
    return queued_ && JG.SaveTempFile(saveAs, &SaveFailure);
}
