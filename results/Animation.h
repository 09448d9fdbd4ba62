// Deformed shapes and animated results. A deformed shape moves the nodes themselves (the scaled
// translations of the loaded result are added to NodeTable) and the undeformed coordinates are
// kept in memory until ReloadNodes puts them back. An animation renders a short series of frames
// once into memory pictures, each drawn by the plot pipeline with the contour colours grown
// and/or the shape advanced one step, then only copies them to the graphics window, forward
// and back, until a left click or for the presentation's number of cycles.
#pragma once

#include <cstdint>

#include "platform/raster/raster.h"

// ---- Deformed shape ----

// Scale of the displacements drawn by ShowDeformed (1e9 at load; recomputed before each use).
extern float DeformationFactor;

struct AnimationSettingsRecord {
    int32_t Interval;    // milliseconds per frame (160 at load)
    uint8_t Direction;   // 1 forward, 2 forward and back, 4 also the negative half
    int32_t FrameCount;  // F: 6, or 12 (interval above 250 ms, dynamic shaded animation)
    int32_t RepeatCount; // 0: until a left click; n: n cycles
    int32_t Style;       // 21 contour colours, 22 colours and shape, 23 shaded shape
};
extern AnimationSettingsRecord AnimationSettings;

// The "Dynamic Shaded Animation" values: time steps advanced per frame and the factor of each
// step's displacements (0 counts as 1.0).
extern int32_t DynamicStepIncrement;
extern float AnimationAmplitude;

// DeformMode 0: 0, nothing changes. Else DeformScale, then every node moves by
// DeformationFactor x its translations (slots 0..2). The undeformed coordinates are kept, so
// ReloadNodes can restore them even when the project was never saved.
int ShowDeformed();
// Puts the undeformed coordinates back: the copy kept while the nodes are deformed (whatever
// DeformMode is now), else with DeformMode other than 0 the project's "%s.NOD" file. Returns 0
// with DeformMode 0, else 1.
int ReloadNodes();
// DeformationFactor for the DeformMode: 1.0 for real deformations, else one fifteenth of the
// model's extents over the largest displacement sum (1.0 with gaps, for nonlinear steps, or
// when nothing moves). 0 with DeformMode 0.
int DeformScale();
// 1 while the nodes are deformed and ReloadNodes has not put them back.
int NodesDeformed();
// The kept undeformed coordinates of a node while the nodes are deformed: 1, else 0 (out kept).
int UndeformedNodePoint(int32_t node, float* out);

// Blanks the message area before a command: the message list is hidden until its next line
// (or the main window's next repaint) shows it again with every entry it had. Returns 1.
int ClearScreen();

// ---- Animation ----

inline constexpr int AnimationFrameCapacity = 24;
inline constexpr int AnimationStyleColours = 21;
inline constexpr int AnimationStyleColoursAndShape = 22;
inline constexpr int AnimationStyleShaded = 23;

// The frame pictures of the series being played (they exist only between
// RenderAnimationFrames and DeleteAnimationBitmaps).
struct AnimationFrameTable {
    int32_t Count;          // pictures made (F, or 2F for direction 4)
    int32_t Width, Height;  // the main window's client size when the series began
    raster::Image Frames[AnimationFrameCapacity];
};
extern AnimationFrameTable AnimationFrames;

// What the last playback did.
struct AnimationPlayRecord {
    int32_t FramesShown;   // frame copies to the window
    int32_t Cycles;        // complete cycles
    int32_t LastFrame;     // index of the frame shown last, -1 none
    int32_t Clicked;       // 1 when a left click ended the play
};
extern AnimationPlayRecord AnimationPlay;

// The progress bar shown while the frames are generated.
struct AnimationProgressRecord {
    int32_t Active;
    int32_t Total;
    int32_t Position;
};
extern AnimationProgressRecord AnimationProgress;
inline constexpr int AnimationProgressControl = 950;   // control id on the main window

// Services the animation uses; tests point them at a fake clock or a failing allocator.
struct AnimationServiceTable {
    // Keeps a frame on screen for the interval (default: sleeps; headless with nothing left
    // to deliver it returns at once, so the watchdog ends a loop nobody can click).
    void (*Wait)(int milliseconds);
    // Makes one frame picture of the size; 0 when it cannot be made.
    int (*CreateFrame)(raster::Image* image, int width, int height);
};
extern AnimationServiceTable AnimationServices;

// 21 colours only (component 0 or more, DeformMode 0), 22 colours and shape (component 0 or
// more, DeformMode not 0), 23 shaded shape (negative component). Stored in the settings.
int ChooseAnimationStyle();
// DeformScale, then the factor over F - 1, so the last frame shows the full adjusted shape.
int AnimationDeformScale();
// F, the style, the frame pictures, the ramps and the shaded drawing. 0 (with a message, and
// the pictures made so far freed) when the pictures cannot be made.
int RenderAnimationFrames();
int DrawAnimationFrame(int frame);
// Adds one step of the shape (the next time steps of the dynamic shaded animation).
int AdvanceAnimationShape();
int CaptureAnimationFrame(int frame);
// Shows the frames for the interval each until a left click or the repeat count's cycles.
int PlayAnimation();
int DeleteAnimationBitmaps();
// Generates and plays the animation of the loaded result; 0 when it could not be generated.
// Menu commands are kept out meanwhile; afterwards the nodes are undeformed, the menu bar is
// redrawn and the panels are laid out again, whatever way it ended.
int AnimateResult();

void ResetAnimation();
