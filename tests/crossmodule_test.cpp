// Objects made by ResistraData.so, registered in the host's store, drawn by Resistra.so:
// the two add-ons are separate modules that each compiled the data classes.
#include <gtest/gtest.h>


#include "host/addons/DataAddon.h"
#include "host/addons/HostBorehole.h"
#include "host/addons/ViewerAddon.h"
#include "host/drawing/LogLayout.h"
#include "host/drawing/RecordingSurface.h"
#include "host/projectfile/XmlBridge.h"

namespace {

// Loads both add-ons as separate modules. Every object made through the data add-on is kept in
// objects so the destructor can hand it back to that add-on.
struct CrossModuleTest : ::testing::Test {
  DataAddon data{std::string(ADDON_DIR) + "/ResistraData.so"};
  ViewerAddon viewer{std::string(ADDON_DIR) + "/Resistra.so"};
  std::vector<TBasicAdditionalData*> objects;

  // Makes an object of the kind given by code and fills it from the xml text through the data
  // add-on's get. create_data answers with the code itself when it succeeds. The object is
  // recorded for destruction.
  TBasicAdditionalData* Create(uint32_t code, const char* xml) {
    TBasicAdditionalData* object = nullptr;
    EXPECT_EQ(data.create_data(code, &object), static_cast<int32_t>(code));
    TLxXmlNode element(u"e");
    XmlFault fault;
    EXPECT_TRUE(ReadLxTree(xml, element, fault)) << fault.reason;
    data.get(&element, object);
    objects.push_back(object);
    return object;
  }
  // The calls of drawing one column of the borehole: header, then body.
  std::pair<int32_t, std::vector<std::string>> Draw(HostBorehole& borehole, size_t column) {
    // The borehole is made the viewer's current data before the layout is built and the column is
    // drawn.
    viewer.set_current_data(&borehole);
    const LogLayout layout = LayoutLog(viewer, &borehole, 1000);
    RecordingSurface surface;
    LogColumnContext context(layout, layout.columns.at(column), surface);
    viewer.draw_column_header(layout.columns[column].code, &context, layout.columns[column].width);
    // The number of lines the header drew marks where the body starts. If the header recorded 3
    // lines, the body returned is every line from index 3 on.
    const size_t header = surface.Lines().size();
    const int32_t result = viewer.draw_column(layout.columns[column].code, &context, layout.columns[column].width);
    return {result, std::vector<std::string>(surface.Lines().begin() + static_cast<ptrdiff_t>(header), surface.Lines().end())};
  }
  // The borehole is a local of the test and is already gone here, so the viewer's pointer to it is
  // cleared first. Then each object goes back to the data add-on that made it, which also nulls
  // the pointer.
  ~CrossModuleTest() override {
    viewer.set_current_data(nullptr);
    for (TBasicAdditionalData*& object : objects) data.destroy_data(&object);
  }
};

// Two potential readings, at depths 1 and 2.
constexpr const char* kPotential = "<e><data><depth>1</depth><ev>-30</ev></data><data><depth>2</depth><ev>20</ev></data></e>";
constexpr const char* kLogs =
    "<e><log><name>a</name><datas><data><depth>1</depth><resistivity>10</resistivity></data>"
    "<data><depth>2</depth><resistivity>50</resistivity></data></datas></log></e>";

// Each object sits under the key of its own kind. Both columns must draw a body of at least two
// lines, including at least one line starting with "LineTo".
TEST_F(CrossModuleTest, TheViewerFindsAndDrawsTheDataAddonsObjects) {
  HostBorehole borehole(u"B");
  borehole.Register(u"NATURAL_EV_DATA", Create(0x1000100, kPotential));
  borehole.Register(u"RS_LOGGING_DATA", Create(0x1000101, kLogs));
  for (size_t column : {0u, 1u}) {
    SCOPED_TRACE(column);
    const auto [result, body] = Draw(borehole, column);
    EXPECT_EQ(result, 1);
    EXPECT_GE(body.size(), 2u);
    // rfind with position 0 only matches at the start, so this tests whether the line begins with
    // "LineTo".
    EXPECT_NE(std::find_if(body.begin(), body.end(), [](const std::string& line) { return line.rfind("LineTo", 0) == 0; }),
              body.end());
  }
}

// Same objects, but each registered under the other kind's key. The viewer must answer 0 for both
// columns and draw nothing after the header.
TEST_F(CrossModuleTest, AnObjectOfAnotherClassUnderTheKeyIsNotUsed) {
  HostBorehole borehole(u"B");
  borehole.Register(u"NATURAL_EV_DATA", Create(0x1000101, kLogs));
  borehole.Register(u"RS_LOGGING_DATA", Create(0x1000100, kPotential));
  for (size_t column : {0u, 1u}) {
    SCOPED_TRACE(column);
    const auto [result, body] = Draw(borehole, column);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(body.empty());
  }
}

}  // namespace
