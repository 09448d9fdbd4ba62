// Connects the feature commands to the program: the FEATURE, GEOMETRY and Edit items, the
// keywords REFCR, REFSF, DCRV and DSFS1, the replays, and the service slots that other areas
// call (arrows, the through hole's second surface, Point3D picks, the reference menus).
#include "geometry/Features.h"

#include "geometry/GeometryCommands.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/Picking.h"
#include "properties/MaterialServices.h"
#include "results/NodePicking.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"

namespace {

// These adapters give each command the signature that BindMenuAction takes. The text argument is
// unnamed because no command here reads it, and the command's own result (1 done, 0 refused or
// cancelled) goes back unchanged.
int ExtrusionAction(const char*) { return ExtrusionFeature(); }
int RotationAction(const char*) { return RotationFeature(); }
int BlindHoleAction(const char*) { return BlindHoleFeature(); }
int ThroughHoleAction(const char*) { return ThroughHoleFeature(); }
int ShowFeaturesAction(const char*) { return ShowFeatures(); }
int ExtrudeSurfaceAction(const char*) { return ExtrudeSurface(); }
int ExtrudePipeAction(const char*) { return ExtrudePipe(); }
int RotateSurfaceAction(const char*) { return RotateSurface(); }
int ExtrudeLineAction(const char*) { return ExtrudeLine(); }
int ExtrudeArcAction(const char*) { return ExtrudeArc(); }
int RotateLineAction(const char*) { return RotateLine(); }
int RotateArcAction(const char*) { return RotateArc(); }
int TrajectoryAction(const char*) { return TrajectoryExtrude(); }
int Point3DAction(const char*) { return DefinePoint3D(); }
int DeleteEdgeAction(const char*) { return DeleteEdge(); }
int DeleteSurfaceOneAction(const char*) { return DeleteSurfaceOneMenu(); }
int ReferenceSurfaceAction(const char*) { return SetReferenceSurfaceMenu(); }
int ReferenceCurveAction(const char*) { return SetReferenceCurveMenu(); }

// Installed below as HistoryServices.ClearFeatureMode, so the history code can drop the flag
// through a slot. It has no failure case and returns 1 even when the flag was already 0.
int EndFeatureMode()
{
    FeatureModeFlag = 0;
    return 1;
}

// The slot holds this function and not a number, so a caller gets the value at the moment of the
// call. A value copied at registration would go stale as soon as a replay set another surface.
int SecondSurfaceOfThroughHole() { return ThroughHoleSecondSurface; }

// A key point picked for the MODIFY "Point3D" loop, echoed; its index or -1.
int PickPoint3DKeyPoint()
{
    const int k = PickKeyPoint(CurrentWindowIndex);
    // Both ends are checked before the index is used: with KeyPointCount 8 only 0 to 7 pass, and 8
    // or any negative result becomes -1. The echo below therefore never receives an index outside
    // the live key points.
    if (k < 0 || k >= KeyPointCount)
        return -1;
    KeyPointEcho(k);
    return k;
}

// PICK "SurfaceNorm"; the other items go on to the loops registered before.
int (*OtherPickLoops)(int item) = nullptr;
// Returns 1 for an item handled here. Any other item gets the answer of the loop that held the
// slot before, or 0 when there was none.
int FeaturePickLoops(int item)
{
    constexpr int SurfaceNormItem = 6;
    if (item == SurfaceNormItem) {
        // The result of the pick is not passed on: the item counts as handled even when nothing
        // was picked, so the earlier loops do not see it.
        PickConnectedSurface();
        return 1;
    }
    return OtherPickLoops ? OtherPickLoops(item) : 0;
}

} // namespace

// Start-up entry that fills the menu, keyword, replay and service tables. The strings must match
// the action names and keywords that the rest of the program uses, since they are the only link to
// the functions.
int RegisterFeatureActions()
{
    BindMenuAction("ExtrusionFeature", ExtrusionAction);
    BindMenuAction("RotationFeature", RotationAction);
    BindMenuAction("BlindHole", BlindHoleAction);
    BindMenuAction("ThroughHole", ThroughHoleAction);
    BindMenuAction("ShowFeatures", ShowFeaturesAction);
    BindMenuAction("ExtrudeSurface", ExtrudeSurfaceAction);
    BindMenuAction("ExtrudePipe", ExtrudePipeAction);
    BindMenuAction("RotateSurface", RotateSurfaceAction);
    BindMenuAction("ExtrudeLine", ExtrudeLineAction);
    BindMenuAction("ExtrudeArc", ExtrudeArcAction);
    BindMenuAction("RotateLine", RotateLineAction);
    BindMenuAction("RotateArc", RotateArcAction);
    BindMenuAction("Trajectory", TrajectoryAction);
    BindMenuAction("Point3D", Point3DAction);
    BindMenuAction("DeleteEdge", DeleteEdgeAction);
    BindMenuAction("DeleteSurfaceOne", DeleteSurfaceOneAction);
    BindMenuAction("SetReferenceSurface", ReferenceSurfaceAction);
    BindMenuAction("SetReferenceCurve", ReferenceCurveAction);
    // Binds the replays of types 20, 22, 23, 24 and 29 itself, which is why they are absent from
    // the list below.
    RegisterEntities3DActions();

    BindKeywordExecutor("REFCR", ExecRefcr);
    BindKeywordExecutor("REFSF", ExecRefsf);
    BindKeywordExecutor("DCRV", ExecDcrv);
    BindKeywordExecutor("DSFS1", ExecDsfs1);

    // Each operator type is paired with the routine that rebuilds its geometry at regeneration. A
    // new operator type needs its pair here or in one of the registration calls nearby.
    RegisterReplayRoutine(OperatorExtrusion, ReplayExtrusion);
    RegisterReplayRoutine(OperatorRotation, ReplayRotation);
    RegisterReplayRoutine(OperatorBlindHole, ReplayBlindHole);
    RegisterReplayRoutine(OperatorThroughHole, ReplayThroughHole);
    RegisterReplayRoutine(OperatorSurfaceExtrusion, ReplaySurfaceExtrusion);
    RegisterReplayRoutine(OperatorSurfaceRevolution, ReplaySurfaceRevolution);
    RegisterReplayRoutine(OperatorLineExtrusion, ReplayLineExtrusion);
    RegisterReplayRoutine(OperatorArcExtrusion, ReplayArcExtrusion);
    RegisterReplayRoutine(OperatorLineRevolution, ReplayLineRevolution);
    RegisterReplayRoutine(OperatorArcRevolution, ReplayArcRevolution);
    RegisterReplayRoutine(OperatorPoint3D, ReplayPoint3D);
    RegisterReplayRoutine(OperatorDeleteEdge, ReplayDeleteEdge);
    RegisterReplayRoutine(OperatorBaseSection, ReplayBaseSection);
    RegisterPipeReplay();

    RegisterSurfaceOnBaseActions();
    RegisterSuperSurfaceActions();

    HistoryServices.ClearFeatureMode = EndFeatureMode;
    GeometryCommandServices.DrawFeatureArrow = DrawFeatureArrow;
    GeometryCommandServices.ThroughHoleSecondSurface = SecondSurfaceOfThroughHole;
    GeometryCommandServices.PickPoint3D = PickPoint3DKeyPoint;
    GeometryCommandServices.RedrawPoint3DKeyPoints = ShowPoint3Ds;
    // The slots take functions without arguments, so the menu routines go in directly, without the
    // adapters used for the menu actions.
    MaterialServices.SetReferenceSurface = SetReferenceSurfaceMenu;
    MaterialServices.SetReferenceCurve = SetReferenceCurveMenu;
    // This slot is chained, not replaced. Without the test, a second registration would save
    // FeaturePickLoops as its own predecessor, and an item such as 3 would make it call itself
    // without end. The old pointer must be saved before the slot is overwritten, or the earlier
    // loops are lost.
    if (GraphicsServices.PickInfoLoop != FeaturePickLoops) {
        OtherPickLoops = GraphicsServices.PickInfoLoop;
        GraphicsServices.PickInfoLoop = FeaturePickLoops;
    }
    return 1;
}
