// One print job at a time, for the graphics window and the result list alike. The job's pages
// are composed on a thread of its own from a snapshot its caller took before it started; the
// thread never touches a window. Each page it finishes is handed over through a locked queue
// and sent to the printer on the user-interface thread, which keeps the "ABORTPRINT" box
// answering meanwhile. The command returns when the job has ended, so a script's next line
// sees the printed file and the program never exits in the middle of a job.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "graphics/ScreenImage.h"
#include "shell/MainWindow.h"

int PrinterDC = 0;
std::atomic<int> PrintAbortFlag{0};
ui::WindowId AbortBoxWindow = 0;
PrintJobHook PrintJobPageHook = nullptr;

namespace {

std::atomic<int> JobRunning{0};
// The running job's hand-off and thread, for WaitForPrintJob.
PrintJobQueue* ActiveQueue = nullptr;
std::thread* ActiveThread = nullptr;
int JobDrained = 0;   // WaitForPrintJob finished the job from inside its loop
int JobSent = 1;

void SendPage(PrintJobPage& page)
{
    if (!PrinterDC) return;
    JobSent &= page.IsPicture ? ui::PrintPicturePage(page.Picture) : ui::PrintTextPage(page.Lines);
    if (PrintJobPageHook) PrintJobPageHook();
}

// Ends the document: sent when every page went out, else aborted.
int CloseDocument()
{
    int done = 0;
    if (PrintAbortFlag.load() || !JobSent) {
        if (ui::PrintJobActive()) ui::AbortPrintJob();
    } else if (ui::PrintJobActive()) {
        done = ui::EndPrintJob();
    }
    PrinterDC = 0;
    return done;
}

constexpr ui::ControlSpec AbortBoxControls[] = {
    {ui::ControlLabel, 101, "Printing in progress...", 40, 20, 80, 8, 0},
    {ui::ControlButton, 2, "Cancel", 41, 50, 78, 14, ui::ControlDefaultButton},
};

int DefineAbortBox()
{
    if (ui::FindDialogTemplate("ABORTPRINT") >= 0) return 1;
    ui::DialogTemplate t;
    t.name = "ABORTPRINT";
    t.width = 160;
    t.height = 80;
    t.caption = "QZAnalyzer Printing";
    t.controls = AbortBoxControls;
    t.controlCount = static_cast<int>(sizeof AbortBoxControls / sizeof AbortBoxControls[0]);
    return ui::DefineDialogTemplate(t) >= 0;
}

} // namespace

int PrintJobQueue::Push(PrintJobPage&& page)
{
    std::lock_guard<std::mutex> lock(Mutex);
    if (Stop) return 0;
    Pages.push_back(std::move(page));
    Ready.notify_one();
    return 1;
}

int PrintJobQueue::Stopped()
{
    std::lock_guard<std::mutex> lock(Mutex);
    return Stop;
}

int AbortPrintDialogProc(const ui::Event& event)
{
    switch (event.kind) {
        case ui::EventInit:
            AbortBoxWindow = event.window;
            return 0;
        case ui::EventCommand:
            if (event.id != 2) return 0;
            PrintAbortFlag.store(1);
            if (PrinterDC) ui::AbortPrintJob();
            AbortBoxWindow = 0;
            ui::FinishDialog(event.window, 0);
            return 1;
        case ui::EventClose:
            return 1;   // the box has no working close item: Cancel is the way out
        default:
            return 0;
    }
}

int PrintAbortProc()
{
    // Pump what is waiting (the box's Cancel among it) until the flag says stop.
    for (int i = 0; i < 64 && !PrintAbortFlag.load(); ++i)
        if (ui::PumpEvents(ui::PumpNoWait) != ui::PumpDispatched) break;
    return PrintAbortFlag.load() ? 0 : 1;
}

int PrintJobRunning() { return JobRunning.load(); }

int RunPrintJob(ui::WindowId owner, const ui::PrintSetup& setup, const char* documentName,
                std::function<void(PrintJobQueue&)> compose)
{
    int expected = 0;
    if (!JobRunning.compare_exchange_strong(expected, 1)) {
        ui::ShowMessageBox(owner ? owner : MainWindow, "Printer Message",
                           "A print job is running; wait for it to end.", ui::BoxOk, ui::IconInfo);
        return 0;
    }
    PrintAbortFlag.store(0);   // every job starts unaborted
    DefineAbortBox();
    ui::OpenDialog(owner, "ABORTPRINT", AbortPrintDialogProc);
    if (owner) ui::SetWindowEnabled(owner, 0);
    int done = 0;
    if (ui::BeginPrintJob(setup, documentName)) {
        PrinterDC = 1;
        PrintJobQueue queue;
        std::thread job([&queue, &compose] {
            compose(queue);
            std::lock_guard<std::mutex> lock(queue.Mutex);
            queue.Done = 1;
            queue.Ready.notify_one();
        });
        JobSent = 1;
        JobDrained = 0;
        ActiveQueue = &queue;
        ActiveThread = &job;
        while (!JobDrained) {
            if (!PrintAbortProc() || JobDrained) break;
            PrintJobPage page;
            int have = 0, finished = 0;
            {
                std::unique_lock<std::mutex> lock(queue.Mutex);
                if (queue.Pages.empty() && !queue.Done)
                    queue.Ready.wait_for(lock, std::chrono::milliseconds(20));
                if (!queue.Pages.empty()) {
                    page = std::move(queue.Pages.front());
                    queue.Pages.pop_front();
                    have = 1;
                } else if (queue.Done) {
                    finished = 1;
                }
            }
            if (have) SendPage(page);
            if (finished) break;
        }
        {
            std::lock_guard<std::mutex> lock(queue.Mutex);
            queue.Stop = 1;
        }
        if (job.joinable()) job.join();
        ActiveQueue = nullptr;
        ActiveThread = nullptr;
        done = JobDrained ? 0 : CloseDocument();
    }
    if (AbortBoxWindow) {
        const ui::WindowId box = AbortBoxWindow;
        AbortBoxWindow = 0;
        ui::FinishDialog(box, 1);
    }
    if (owner) ui::SetWindowEnabled(owner, 1);   // on every way out
    JobRunning.store(0);
    return done;
}

int WaitForPrintJob()
{
    if (!JobRunning.load() || !ActiveQueue || !ActiveThread || JobDrained) return 0;
    // The composer ends by itself (or at once when the job was cancelled); then the pages it
    // left are sent and the document closed, before the program goes.
    if (PrintAbortFlag.load()) {
        std::lock_guard<std::mutex> lock(ActiveQueue->Mutex);
        ActiveQueue->Stop = 1;
    }
    if (ActiveThread->joinable()) ActiveThread->join();
    while (!PrintAbortFlag.load() && !ActiveQueue->Pages.empty()) {
        PrintJobPage page = std::move(ActiveQueue->Pages.front());
        ActiveQueue->Pages.pop_front();
        SendPage(page);
    }
    CloseDocument();
    JobDrained = 1;
    return 1;
}
