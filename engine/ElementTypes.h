// Element group type codes and the node limit of one element: the input reader stores them in
// its element groups and the element library dispatches on them, so both include this header.
#pragma once

constexpr int MaxElementNodes = 10;

// ElementGroupType of an element group (0 = group not defined). The element library spells the
// codes by the element words (TRUSS, BEAM, TWOD, ...); both spellings name the same values.
enum ElementGroupTypeCode {
  GroupTruss = 1, GroupBeam = 2, GroupPlane = 3, GroupSolid = 4, GroupShell = 5,
  GroupSpring = 6, GroupGap = 7, GroupAxisymmetricShell = 8, GroupMass = 9, GroupRbar = 10,
  ElementTruss = GroupTruss, ElementBeam = GroupBeam, ElementTwod = GroupPlane,
  ElementSolid = GroupSolid, ElementShell = GroupShell, ElementSpring = GroupSpring,
  ElementGap = GroupGap, ElementAxshel = GroupAxisymmetricShell, ElementMass = GroupMass,
  ElementRbar = GroupRbar
};
