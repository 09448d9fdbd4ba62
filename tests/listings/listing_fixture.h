// The model tables of the BC/load tests with the listings connected: helpers that put records
// straight into the tables and read a report's lines back.
#pragma once

#include <string>
#include <vector>

#include "../properties/bc_fixture.h"
#include "listings/Listings.h"
#include "properties/Material.h"
#include "shell/MenuBar.h"
#include "shell/UnitSystems.h"

namespace listingtest {

inline const std::string Blank = "              ";   // 14 spaces

class ListingTest : public bctest::BcTest {
  protected:
    void SetUp() override
    {
        BcTest::SetUp();
        KeyPointCount = CurveCount = SurfaceCount = VolumeCount = 0;
        SolidCount = 0;
        LoopCount = 0;
        UnitSystem = 0;
        LanguageVariant = 0;
        InputFileMode = 0;
        ListWindowReset();
        ResetMenuBarServices();
        RegisterListingActions();
    }
    void TearDown() override
    {
        InputFileMode = 0;
        QelLoadTable = nullptr;
        QelLoadCount = 0;
        ResetMenuBarServices();
        BcTest::TearDown();
    }

    // Appends a BC/load record with the fields every report reads; the rest stays zero.
    static BcLoadRecord& Add(int kind, int entityType, int entity, int loadCase = 1)
    {
        BcLoadRecord& r = BcLoadTable[BcLoadCount];
        r = BcLoadRecord{};
        r.OwnIndex = BcLoadCount++;
        r.Kind = static_cast<uint8_t>(kind);
        r.EntityType = static_cast<uint8_t>(entityType);
        r.EntityIndex = entity;
        r.LoadCase = loadCase;
        return r;
    }
    static InitialConditionRecord& AddInitial(int kind, int entityType, int entity)
    {
        InitialConditionRecord& c = InitialConditionTable[InitialConditionCount];
        c = InitialConditionRecord{};
        c.OwnIndex = InitialConditionCount++;
        c.Kind = kind;
        c.EntityType = entityType;
        c.EntityIndex = entity;
        return c;
    }

    static std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (int i = 0; i < ListLineCount; ++i) out.push_back(ListLines[i]);
        return out;
    }
    // Runs a fill routine and returns its lines.
    static std::vector<std::string> Run(ListFillFn fill, int* result = nullptr)
    {
        const int r = fill();
        if (result) *result = r;
        return Lines();
    }
    // The lines the listing dialog's list box received, in order, from the record.
    static std::vector<std::string> ListBoxLines()
    {
        std::vector<std::string> out;
        for (const std::string& line : ui::RecordLines()) {
            const std::string head = "list: 99 | ";
            if (line.rfind(head, 0) != 0) continue;
            std::size_t q = line.find('"');
            if (q == std::string::npos) continue;
            std::string t = line.substr(q + 1, line.size() - q - 2);
            std::string u;
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (t[i] == '\\' && i + 1 < t.size()) {
                    ++i;
                    u += t[i] == 't' ? '\t' : (t[i] == 'n' ? '\n' : t[i]);
                } else {
                    u += t[i];
                }
            }
            out.push_back(u);
        }
        return out;
    }
    static int CountMessage(const char* text)
    {
        int n = 0;
        for (int i = 0; i < MessageListCount(); ++i)
            if (std::string(MessageListLine(i)) == text) ++n;
        return n;
    }
};

} // namespace listingtest
