// Pictures of the graphics window: BMP files written from and shown in the window, the
// screen image tools of the IMAGE EDT panel and the Edit menu, the printed page of the window
// and the progress bar of long operations.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/raster/raster.h"
#include "platform/ui/ui.h"

// ---- BMP files ------------------------------------------------------------------------------

// Bytes of one stored row of a picture `width` pixels wide at `bits` per pixel.
int BmpRowBytes(int width, int bits);
// The 24-bit BMP file of a palette picture (54-byte header, no colour table, rows bottom to
// top padded with zeros). 1 done.
int EncodeWindowBmp(const raster::Image& picture, std::vector<uint8_t>& out);

// A BMP file as read: every pixel as an RGB colour, row 0 at the top.
struct BmpPicture {
  int Width = 0;
  int Height = 0;
  int Bits = 0;
  int Colours = 0;                     // entries of the colour table (or the made palette)
  std::vector<raster::Rgb> Palette;    // the logical palette (empty: none)
  std::vector<raster::Rgb> Pixels;     // Width x Height
};
// Reads "BM" files and bare bitmaps, 40-byte and 12-byte headers, 1, 4, 8 and 24 bits.
// Every size field is checked against the data before anything is allocated. 1 read; 0 with
// `error` set.
int DecodeBmp(const uint8_t* data, size_t size, BmpPicture& picture, std::string* error);

int SaveWindowBmp(const char* path);                 // 1 written
int ShowBmpFile(int window, const char* path);       // 1 shown, 0 not opened or not read
// Mode 1 save, 2 open, other modes no dialog (1). The chosen path in `path`.
int BitmapFileDialog(int mode, std::string* path);

// ---- Edit menu and IMAGE EDT tools ------------------------------------------------------------

extern int MarkColourIndex;   // palette index of the screen text, lines and frames
struct ScreenTextSettingsRecord {
  char FaceName[32];
  int Size;         // tenths of a point
  int X, Y;
  char Text[256];
  int Colour;       // choice 0..7 of the text dialog's colour list
};
extern ScreenTextSettingsRecord ScreenTextSettings;
struct ScreenTextPositionRecord {
  int X, Y, Set;
};
extern ScreenTextPositionRecord ScreenTextPosition;

int SaveScreenBitmap();
int SaveScreenCommand();
int ShowPictureFile();
int EraseRectangle(int x1, int y1, int x2, int y2);
int FillRectangle(int x1, int y1, int x2, int y2);
int EraseScreenArea();
int FillScreenArea();
// IMAGE EDT "Color": the FORECOLOR choice sets MarkColourIndex (White 15, Black 0, Red 4,
// Yellow 14, Green 2, Blue 1, Cyan 3, Magenta 5); "Quit" leaves it. 1 when a colour was chosen.
int ForeColourMenu();
// Edit > "&Draw Note" and IMAGE EDT "DrawString": the "TEXTDLG_SCREEN" dialog (font, size,
// colour, x, y, text), then the text at (x, y) in the chosen colour. 1 drawn, 0 cancelled.
int WriteScreenText();
// The screen's resolution in pixels per inch (the pictures are screen pictures).
constexpr int ScreenPixelsPerInch = 96;
// The font of the screen text: the face, the size in tenths of a point at the screen's
// resolution (height -trunc(t / 10 + 0.5), t = trunc(size x pixels per inch / 72), so the
// character height in pixels), weight 600, upright.
raster::Font ScreenFontOf(const char* face, int tenths);
// The font of the screen text dialog: the face it was given (its first field, at most 31
// characters) and the size of the screen text settings.
raster::Font PaintRotatedText();
int MoveImageArea();
int SetScreenTextPosition();
// Draws the string with its top-left at the set position (clearing it), else at the dragged
// rectangle's smaller corner.
int DrawScreenString(const char* text, int x1, int y1, int x2, int y2);
int WriteStringOnScreen();
int WriteTimeOnScreen();
int ClearWindowRecord(int index);
int CurrentGraphicsWindow();
int DestroyWindowRecord(int index);

// ---- Printing -------------------------------------------------------------------------------

// Where DrawPrintPage puts the header and the picture on a W x H page.
struct PrintPageLayout {
  int PageHeight;        // H, at least 600
  int Margin;
  int HeaderX, HeaderY;
  int PictureX, PictureY;
  int PictureWidth, PictureHeight;
  float Scale;
};
int LayoutPrintPage(int pageWidth, int pageHeight, int clientWidth, int clientHeight,
                    PrintPageLayout* layout);
// "QZ Analyzer:    %s    %s " with the project name and the time given.
int FormatPrintHeader(const char* project, const struct tm& when, char* out, int outSize);
// The pixel height of the header's font on a page printed at `dotsPerInch`: 11 points, but
// never taller than three quarters of the room between the header and the picture, nor
// smaller than the screen's font.
int PrintHeaderFontHeight(const PrintPageLayout& layout, int dotsPerInch);
// The resolution the screen's pixel sizes (fonts, legend rows) are designed for.
constexpr int ScreenDotsPerInch = 96;
// Page pixels per screen pixel of texts and legend rows on a page printed at `dotsPerInch`
// whose picture is `pictureScale` times the window's: the same size on paper as on the
// screen, but never larger than the picture's scale, never below 1. Unknown resolution (0):
// the picture's scale.
float PageTextScale(float pictureScale, int dotsPerInch);
// 1 when the view redraw repeats what the window shows (a model, mesh, load or result
// picture), 0 for a graph, a BMP picture, a hand-edited screen image or an empty window.
int PagePictureRedrawable();
// Draws the current window's picture again into `picture` (width x height, the window's
// picture `scale` times finer, texts `textScale` times) through the view redraw. The window's
// picture, the back buffer, the view and the drawing state are as they were afterwards.
int RedrawPictureOnPage(raster::Image& picture, int width, int height, float scale, float textScale);
// Composes the whole page as one raster of the page size: the header, and the window's
// picture drawn again at the page's resolution (the back buffer stretched when the redraw
// cannot repeat the picture).
int DrawPrintPage(raster::Image& page, int pageWidth, int pageHeight, const char* header, int dotsPerInch = 96);
// A printer's finest resolution can give a page larger than the largest picture the program
// draws (A4 at 1200 dots per inch is some 10,000 x 14,000 dots): the page size and resolution
// are then brought down together to the finest that fits; the printer scales the page to the
// paper.
void FitPageToRaster(ui::PrintSetup* setup);
int PrintResults(int window);
int StartPrintThread();
int CheckPrinter();

// ---- Print jobs (the graphics window and the result list) --------------------------------

// One page of a job: a picture, or lines of text in fixed columns.
struct PrintJobPage {
  int IsPicture = 0;
  raster::Image Picture;
  std::vector<std::string> Lines;
};
// The hand-off between a job's thread and the user-interface thread.
struct PrintJobQueue {
  std::mutex Mutex;
  std::condition_variable Ready;
  std::deque<PrintJobPage> Pages;
  int Done = 0;   // the composer has returned
  int Stop = 0;   // the job was cancelled or has ended: no more pages wanted
  // Hands a finished page over; 0 when the job no longer wants pages (the composer stops).
  int Push(PrintJobPage&& page);
  int Stopped();
};
// Print state shared by both kinds of job: PrinterDC is non-zero while a job has a document
// open; PrintAbortFlag is 1 after Cancel; AbortBoxWindow is the "ABORTPRINT" box.
extern int PrinterDC;
extern std::atomic<int> PrintAbortFlag;
extern ui::WindowId AbortBoxWindow;
// Tests: called on the user-interface thread after each page went to the printer.
using PrintJobHook = void (*)();
extern PrintJobHook PrintJobPageHook;
// Runs one job: refuses (with a message) while another runs; shows the "ABORTPRINT" box,
// disables `owner`, runs `compose` on a thread of its own (it must only read what it captured
// and push pages), sends each page to the printer, and on every way out removes the box and
// enables `owner`. 1 when every page went out, 0 refused, cancelled or failed.
int RunPrintJob(ui::WindowId owner, const ui::PrintSetup& setup, const char* documentName,
                std::function<void(PrintJobQueue&)> compose);
// The "ABORTPRINT" box's handler: Cancel sets PrintAbortFlag, aborts the document, closes it.
int AbortPrintDialogProc(const ui::Event& event);
// Pumps waiting events while the job is not aborted; 1 go on printing, 0 stop.
int PrintAbortProc();
int PrintJobRunning();
// The program is ending while a job runs (from inside the job's own loop): its remaining
// pages are composed and sent now. 1 when there was a job.
int WaitForPrintJob();

// ---- Progress bar ---------------------------------------------------------------------------

struct ProgressBarRecord {
  int Exists;
  int Steps;        // range 0..Steps
  int Position;     // steps done
  int StepsLeft;
  int UnitsPerStep;
  int Units;        // units counted since the last step
};
extern ProgressBarRecord ProgressBar;
int ProgressStart(int total, int kind);
int ProgressStep();
int ProgressEnd();

int RegisterScreenImageActions();
void ResetScreenImage();
