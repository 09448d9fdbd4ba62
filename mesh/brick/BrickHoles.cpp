// The set-up of holes and of blends on side faces for the brick mesher: the volume a hole
// stands in, the volumes of a stack it passes through, how the layers of the host it ends in
// are split at the hole bottom (so that the host's columns on the hole's boundary reach the
// bottom after whole layers), and the side a blend standing on the side of another volume is
// swept from, so that its layers run along those of the volume beside it.
#include "mesh/brick/Brick.h"

#include <cmath>

#include "graphics/Topology.h"
#include "mesh/MeshPrimitives.h"
#include "shell/Tables.h"

namespace {

bool ValidSurface(int s) { return s >= 0 && s < SurfaceCount; }

bool CanHostHole(int w)
{
    const VolumeRecord& v = VolumeTable[w];
    return v.Flag != 100 && !IsRevolvedVolumeKind(v.Kind) && v.Kind != VolumeKindExtruded13
           && v.Kind != VolumeKindNotBrick14;
}

// Position of surface s in the volume's face list, searched from the last face down to `from`;
// -1 none.
int FacePosition(int volume, int s, int from)
{
    const VolumeRecord& v = VolumeTable[volume];
    const int n = v.SurfaceCount > VolumeSurfaceSlots ? VolumeSurfaceSlots : v.SurfaceCount;
    for (int i = n - 1; i >= from; --i)
        if (v.Surfaces[i] == s)
            return i;
    return -1;
}

// The latest volume before `before` that can carry a hole and has s among its faces; -1 none.
// (A hole on the first face, where the volume's sweep ends, is meshed by sweeping the volume
// the other way, when nothing else touches it.)
int HoleHost(int s, int before)
{
    for (int w = before - 1; w >= 0; --w)
        if (CanHostHole(w) && FacePosition(w, s, 0) >= 0)
            return w;
    return -1;
}

int AddToList(int32_t* list, int32_t* count, int value)
{
    for (int i = 0; i < *count; ++i)
        if (list[i] == value)
            return 1;
    if (*count >= BrickHoleSlots) {
        BrickOverflow = 1;
        return 0;
    }
    list[(*count)++] = value;
    return 1;
}

int AddHoleToSurface(int surface, int hole)
{
    if (!ValidSurface(surface))
        return 1;
    SurfaceSweepRecord& s = SurfaceSweepRecords[surface];
    return AddToList(s.Holes, &s.HoleCount, hole);
}

int LayersOf(double length)
{
    const double h = MeshLength > 0.0f ? double(MeshLength) : 1.0;
    const int n = int(std::fabs(length) / h + 0.5);
    return n < 1 ? 1 : n;
}

// A hole entry of the host whose columns on the hole's boundary run straight through it.
int PassThroughEntry(BrickMeshRecord& host, int hole)
{
    if (host.HoleCount >= BrickHoleSlots) {
        BrickOverflow = 1;
        return 0;
    }
    BrickHoleEntry& e = host.Holes[host.HoleCount++];
    e.DepthLayers = host.Layers;
    e.Volume = hole;
    e.StepLength = host.StepLength;
    for (int j = 0; j < 3; ++j)
        e.DepthStep[j] = e.BelowStep[j] = host.Step[j];
    return 1;
}

// The hole's base-loop curves (the first loop of its face 17) and its sides (faces 19 on).
void HoleOutline(BrickMeshRecord& r, int volume)
{
    r.BaseCurveCount = 0;
    for (int32_t c : BrickSurfaceCurves(BrickVolumeFace(volume, 17), true))
        if (r.BaseCurveCount < BrickLoopCurveSlots)
            r.BaseCurves[r.BaseCurveCount++] = c;
    r.SideCount = 0;
    const VolumeRecord& v = VolumeTable[volume];
    for (int i = 2; i < v.SurfaceCount && i < VolumeSurfaceSlots && r.SideCount < BrickLoopCurveSlots; ++i)
        r.Sides[r.SideCount++] = v.Surfaces[i];
}

// No other volume shares a face with the volume: its sweep may run either way.
bool Isolated(int volume)
{
    for (int w = 0; w < VolumeCount; ++w) {
        if (w == volume || !CanHostHole(w))
            continue;
        const VolumeRecord& o = VolumeTable[w];
        for (int i = 0; i < o.SurfaceCount && i < VolumeSurfaceSlots; ++i)
            if (FacePosition(volume, o.Surfaces[i], 0) >= 0)
                return false;
        if (FacePosition(volume, BrickSourceSurface(w), 0) >= 0)
            return false;
    }
    return true;
}

// The volume swept from its end face back to its base face.
void ReverseSweep(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    const int t = r.BaseSurface;
    r.BaseSurface = r.TopSurface;
    r.TopSurface = t;
    BrickStraightStep(r, std::fabs(r.StepLength) * float(r.Layers), r.Layers, elementType);
    r.BaseCurveCount = 0;
    for (int32_t c : BrickSurfaceCurves(r.BaseSurface, false))
        if (r.BaseCurveCount < BrickLoopCurveSlots)
            r.BaseCurves[r.BaseCurveCount++] = c;
    SurfaceSweepRecords[r.BaseSurface].SweptFlag = 0;
}

// One step of the host search of a hole with a depth, from volume `before` on surface s.
int HoleStep(int hole, int s, int before, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[hole];
    const int host = HoleHost(s, before);
    if (host < 0) {
        // Below the last volume it passes the hole leaves the solid: nothing of it is swept.
        r.Status = r.PassCount > 0 ? HoleStatusThrough : HoleStatusNoHost;
        return -1;
    }
    BrickMeshRecord& h = BrickMeshRecords[host];
    if (s == h.TopSurface && h.HoleCount == 0 && h.Status >= 0 && Isolated(host))
        ReverseSweep(host, elementType);
    if (s != h.BaseSurface || h.Status < 0 || h.Layers < 1) {
        // On a side of the host, or on the face its sweep ends on where the host cannot be
        // swept the other way: the layers of the host do not run along the hole.
        r.Status = s == h.TopSurface ? HoleStatusOnEnd : HoleStatusOnSide;
        r.HostLink = host + 1;
        return -1;
    }
    const float length = std::fabs(h.StepLength) * float(h.Layers);
    const float depth = r.StepLength;
    const float tolerance = 1e-5f * (length > 1.0f ? length : 1.0f);
    if (!AddHoleToSurface(h.BaseSurface, hole))
        return -1;
    if (depth + tolerance >= length) {
        // The hole goes through the host: its columns run straight, and the search goes on
        // below the host with the depth that is left.
        if (!PassThroughEntry(h, hole) || !AddToList(r.Pass, &r.PassCount, host))
            return -1;
        r.StepLength = depth - length;
        if (r.StepLength <= tolerance) {
            r.Status = HoleStatusThrough;
            return -1;
        }
        return host;
    }
    SplitHoleLayers(hole, host, length, depth, elementType);
    return -1;
}

} // namespace

std::vector<int32_t> BrickSurfaceCurves(int surface, bool firstLoopOnly)
{
    std::vector<int32_t> out;
    if (!ValidSurface(surface))
        return out;
    const SurfaceRecord& s = SurfaceTable[surface];
    const int loops = firstLoopOnly ? (s.LoopCount > 0 ? 1 : 0) : s.LoopCount;
    for (int k = 0; k < loops && k < SurfaceLoopSlots; ++k) {
        const int l = s.Loops[k];
        if (l < 0 || l >= LoopCount)
            continue;
        for (int j = 0; j < LoopTable[l].CurveCount && j < LoopCurveSlots; ++j)
            out.push_back(LoopTable[l].Curves[j]);
    }
    return out;
}

int BrickVolumeFace(int volume, int word)
{
    if (volume < 0 || volume >= VolumeCount)
        return -1;
    const VolumeRecord& v = VolumeTable[volume];
    const int i = word - 17;
    if (i < 0 || i >= v.SurfaceCount || i >= VolumeSurfaceSlots)
        return -1;
    const int s = v.Surfaces[i];
    return ValidSurface(s) ? s : -1;
}

int BrickSourceSurface(int volume)
{
    // The volume of a feature was swept from the feature's own profile; the feature stands on
    // the surface it was placed on, which the feature record keeps.
    for (int f = 0; FeatureTable && f < FeatureCount; ++f) {
        const FeatureRecord& r = FeatureTable[f];
        if (r.Volume == volume && r.Kind >= 11 && r.Kind <= 15 && ValidSurface(r.PickedSurface))
            return r.PickedSurface;
    }
    return VolumeTable[volume].BaseSurface;
}

void BrickStraightStep(BrickMeshRecord& r, float length, int layers, int elementType)
{
    int n = layers;
    if (n < 1) {
        n = LayersOf(length);
        if (IsQuadraticSolid(elementType))
            n *= 2;
    }
    r.Layers = n;
    r.StepLength = -(length / float(n));
    float normal[3] = {0, 0, 0};
    SurfaceNormal(r.BaseSurface, normal);
    for (int j = 0; j < 3; ++j)
        r.Step[j] = normal[j] * r.StepLength;
    // The layers run from the base face back to the top face. The base face's normal turns
    // when a later extrusion starts from it (its loops are reversed), so the sense is taken
    // from where the top face lies.
    float atBase[3], atTop[3];
    if (ValidSurface(r.TopSurface) && SurfaceFirstPoint(atBase, r.BaseSurface)
        && SurfaceFirstPoint(atTop, r.TopSurface)) {
        double along = 0.0;
        for (int j = 0; j < 3; ++j)
            along += double(r.Step[j]) * (double(atTop[j]) - atBase[j]);
        if (along < 0.0) {
            r.StepLength = -r.StepLength;
            for (float& x : r.Step)
                x = -x;
        }
    }
}

int SetupHoleBase(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    r.Solid = VolumeTable[volume].OwnerSolid;
    r.HoleCount = 0;
    r.PassCount = 0;
    r.HostLink = 0;
    HoleOutline(r, volume);
    const int source = BrickSourceSurface(volume);
    if (!AddHoleToSurface(source, volume))
        return -1;
    r.StepLength = std::fabs(VolumeTable[volume].SweepValue); // the depth still to go
    return HoleStep(volume, source, volume, elementType);
}

int SetupHoleChain(int volume, int from, int elementType)
{
    return HoleStep(volume, BrickSourceSurface(from), from, elementType);
}

int SplitHoleLayers(int hole, int host, float hostLength, float depth, int elementType)
{
    BrickMeshRecord& h = BrickMeshRecords[host];
    BrickMeshRecord& r = BrickMeshRecords[hole];
    const float T = hostLength, d = depth;
    int nT = LayersOf(T), nd = LayersOf(d), nr = LayersOf(T - d);
    if (nT < 2) {
        nT = 2;
        nr = 1;
        nd = 1;
    } else if (nr <= nd) {
        nd = nT - nr;
    } else {
        nr = nT - nd;
    }
    if (nd < 1 || nr < 1) {
        nd = nT / 2 > 0 ? nT / 2 : 1;
        nr = nT - nd;
    }
    if (IsQuadraticSolid(elementType)) {
        nT *= 2;
        nd *= 2;
        nr *= 2;
    }
    // The host's layers, and the unit step from its base toward its top.
    BrickStraightStep(h, T, nT, elementType);
    double len = 0.0;
    for (float x : h.Step)
        len += double(x) * x;
    len = std::sqrt(len);
    if (len < 1e-12 || h.HoleCount >= BrickHoleSlots) {
        BrickOverflow = 1;
        return 0;
    }
    float unit[3];
    for (int j = 0; j < 3; ++j)
        unit[j] = float(h.Step[j] / len);
    BrickHoleEntry& e = h.Holes[h.HoleCount++];
    e.DepthLayers = nd;
    e.Volume = hole;
    e.StepLength = -(d / float(nd));
    for (int j = 0; j < 3; ++j) {
        e.DepthStep[j] = unit[j] * (d / float(nd));
        e.BelowStep[j] = unit[j] * ((T - d) / float(nr));
    }
    // The hole itself is swept from its bottom through the rest of the host.
    r.HostLink = host + 1;
    r.Layers = nr;
    r.StepLength = -((T - d) / float(nr));
    for (int j = 0; j < 3; ++j)
        r.Step[j] = e.BelowStep[j];
    r.BaseSurface = BrickVolumeFace(hole, 18);
    r.TopSurface = BrickVolumeFace(hole, 17);
    if (!ValidSurface(r.BaseSurface) || !ValidSurface(r.TopSurface)) {
        r.Status = HoleStatusNoHost;
        return 0;
    }
    SurfaceSweepRecords[r.BaseSurface].SweptFlag = 0;
    // The hole ends where the host's sweep ends: both tops go to the host's end face.
    r.RebasedBase = h.TopSurface;
    if (ValidSurface(h.TopSurface)) {
        SurfaceSweepRecord& end = SurfaceSweepRecords[r.TopSurface];
        end.TopFlag = 1;
        end.Target = h.TopSurface;
        SurfaceSweepRecord& top = SurfaceSweepRecords[h.TopSurface];
        top.TopFlag = 1;
        top.Target = h.TopSurface;
    }
    return 1;
}

int SetupThroughHoleBase(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    r.Solid = VolumeTable[volume].OwnerSolid;
    r.PassCount = 0;
    HoleOutline(r, volume);
    int entry = BrickSourceSurface(volume);
    int exit = VolumeTable[volume].SecondSurface;
    int position = -1, host = -1;
    for (int w = volume - 1; w >= 0 && host < 0; --w)
        if (CanHostHole(w) && (position = FacePosition(w, entry, 1)) >= 0)
            host = w;
    // The exit face held by the hole's own record: face 18 of the hole lies on it.
    int exitFace = BrickVolumeFace(volume, 18);
    if (host < 0) {
        for (int w = volume - 1; w >= 0 && host < 0; --w)
            if (CanHostHole(w) && (position = FacePosition(w, exit, 1)) >= 0)
                host = w;
        const int t = entry;
        entry = exit;
        exit = t;
        exitFace = BrickVolumeFace(volume, 17);
    }
    if (host < 0)
        return -1;
    BrickMeshRecord& h = BrickMeshRecords[host];
    if (position >= 2 && VolumeTable[host].Kind == VolumeKindExtruded26 && VolumeTable[host].SurfaceCount == 6) {
        const int source = BrickSourceSurface(host);
        if (!(ValidSurface(source) && SurfaceTable[source].Kind == SurfaceKindExtrusionSide)
            && !PartnerBlendSetup(host, elementType)) {
            r.Status = HoleStatusOnSide;
            r.HostLink = host + 1;
            return -1;
        }
    }
    if (entry == h.TopSurface && h.HoleCount == 0 && h.Status >= 0 && Isolated(host))
        ReverseSweep(host, elementType);
    if (entry != h.BaseSurface || h.Status < 0) {
        // The host's layers run across the hole: it cannot be cut out of them.
        r.Status = HoleStatusOnSide;
        r.HostLink = host + 1;
        return -1;
    }
    if (!AddHoleToSurface(entry, volume))
        return -1;
    r.HostLink = host + 1;
    r.TopSurface = exit;
    r.RebasedBase = exitFace;
    return host;
}

int SetupThroughHoleChain(int volume, int from)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    const int source = BrickSourceSurface(from);
    int next = -1;
    for (int w = from - 1; w >= 0 && next < 0; --w)
        if (CanHostHole(w) && BrickVolumeFace(w, 18) == source)
            next = w;
    if (next < 0)
        return -1;
    const int exit = r.TopSurface;
    if (exit == BrickVolumeFace(next, 18)) {
        // The hole ends on the face the next volume starts from: the face under the hole is
        // meshed with that base, so the volume below stays whole.
        SurfaceSweepRecord& s = SurfaceSweepRecords[exit];
        if (ValidSurface(r.RebasedBase))
            AddToList(s.SubSurfaces, &s.SubSurfaceCount, r.RebasedBase);
        return -1;
    }
    // The volume is passed: its base carries the hole, whose sides it registers.
    if (!AddToList(r.Pass, &r.PassCount, next) || !AddHoleToSurface(BrickVolumeFace(next, 18), volume))
        return -1;
    if (exit == BrickVolumeFace(next, 17)) {
        const int below = exit;
        if (ValidSurface(below) && ValidSurface(r.RebasedBase)) {
            SurfaceSweepRecord& s = SurfaceSweepRecords[below];
            AddToList(s.SubSurfaces, &s.SubSurfaceCount, r.RebasedBase);
        }
        return -1;
    }
    return next;
}

namespace {

bool SharesCurve(int a, int b)
{
    if (!ValidSurface(b))
        return false;
    for (int32_t c : BrickSurfaceCurves(a, false))
        if (SurfaceHasCurve(c, b))
            return true;
    return false;
}

} // namespace

int RebaseBlendVolume(int volume, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[volume];
    r.RebasedFlag = 0;
    struct Base {
        int Word, Top, Sides[3];
        bool AlongPartner; // layers from the partner's length, else from the key-point distance
    };
    static const Base bases[4] = {{19, 21, {20, 18, 22}, true},
                                  {21, 19, {22, 18, 20}, true},
                                  {20, 22, {21, 18, 19}, false},
                                  {22, 20, {19, 18, 21}, false}};
    const Base* chosen = nullptr;
    for (const Base& b : bases) {
        const int f = BrickVolumeFace(volume, b.Word);
        for (int w = volume + 1; w < VolumeCount && !chosen && f >= 0; ++w) {
            const int k = VolumeTable[w].Kind;
            if (VolumeTable[w].Flag != 100 && k != VolumeKindExtruded26 && k != VolumeKindRevolved27
                && BrickSourceSurface(w) == f)
                chosen = &b;
        }
        if (chosen)
            break;
    }
    if (!chosen) {
        r.RebasedFlag = 1;
        // Of the two sides across the partner's layers, the one on the partner's base face
        // starts the sweep: the layers then run the way the partner's run, and the columns on
        // the face the two share are the same columns.
        chosen = &bases[0];
        const int partnerBase = r.Partner >= 0 ? BrickVolumeFace(r.Partner, 18) : -1;
        if (SharesCurve(BrickVolumeFace(volume, 21), partnerBase))
            chosen = &bases[1];
    }
    r.BaseSurface = BrickVolumeFace(volume, chosen->Word);
    r.TopSurface = BrickVolumeFace(volume, chosen->Top);
    if (!ValidSurface(r.BaseSurface))
        return 0;
    const float length = chosen->AlongPartner ? r.PartnerLength : r.KeyPointDistance;
    BrickStraightStep(r, std::fabs(length), 0, elementType);
    // Every curve of the base's first loop: the sides pair with the ones they stand on, and
    // the one on the partner's side hands its columns to the partner's face.
    r.BaseCurveCount = 0;
    SurfaceSweepRecord& b = SurfaceSweepRecords[r.BaseSurface];
    b.LoopCurveCount = 0;
    const std::vector<int32_t> curves = BrickSurfaceCurves(r.BaseSurface, true);
    for (std::size_t j = 0; j < curves.size() && r.BaseCurveCount < BrickLoopCurveSlots; ++j) {
        r.BaseCurves[r.BaseCurveCount++] = curves[j];
        if (j >= 1 && b.LoopCurveCount < BrickSurfaceListSlots)
            b.LoopCurves[b.LoopCurveCount++] = curves[j];
    }
    r.SideCount = 0;
    for (int side : chosen->Sides) {
        const int f = BrickVolumeFace(volume, side);
        if (f >= 0)
            r.Sides[r.SideCount++] = f;
    }
    b.SideCount = 0;
    for (int i = 0; i < r.SideCount; ++i)
        b.Sides[b.SideCount++] = r.Sides[i];
    b.SweptFlag = 0;
    return 1;
}

int PartnerBlendSetup(int host, int elementType)
{
    BrickMeshRecord& r = BrickMeshRecords[host];
    const int source = BrickSourceSurface(host);
    int partner = -1, p = 0;
    for (int w = 0; w < host && partner < 0; ++w) {
        if (VolumeTable[w].Kind != VolumeKindExtruded26 || VolumeTable[w].Flag == 100)
            continue;
        const int at = FacePosition(w, source, 1);
        if (at >= 1) {
            partner = w;
            p = at; // 1-based, counted from the second face
        }
    }
    // Only a partner swept along the volume beside it gives lengths that run along the host.
    if (partner < 0 || BrickMeshRecords[partner].Partner < 0)
        return 0;
    const BrickMeshRecord& q = BrickMeshRecords[partner];
    r.BlendFlag = 0;
    r.OwnLength = VolumeTable[host].SweepValue;
    if (p == 1) {
        r.PartnerLength = q.PartnerLength;
        r.KeyPointDistance = q.KeyPointDistance;
    } else if (p == 2 || p == 4) {
        r.PartnerLength = q.KeyPointDistance;
        r.KeyPointDistance = q.OwnLength;
    } else {
        r.PartnerLength = q.PartnerLength;
        r.KeyPointDistance = q.OwnLength;
    }
    r.Partner = partner;
    return RebaseBlendVolume(host, elementType);
}
