#include "render/assets/vector_asset.h"
#include "render/render_error.h"
#include "resources/bundle_resources.h"

#include <gtest/gtest.h>
#include <string>

namespace tessary::render {
namespace {

TEST(VectorAsset, ReadsTheAppIconAsItsShapesAndGradients) {
    const auto svg = resources::bundleResource("AppIconImage.svg");
    ASSERT_TRUE(svg);
    const assets::VectorAsset asset = assets::parseVectorAsset(*svg, "AppIconImage");
    EXPECT_EQ(asset.viewBox, (geometry::Rect{0, 0, 100, 100}));
    ASSERT_EQ(asset.shapes.size(), 9u);

    const auto* ground = std::get_if<assets::LinearGradient>(&asset.shapes[0].fill);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->from, (geometry::Point{0, 0}));
    EXPECT_EQ(ground->to, (geometry::Point{0.7, 1}));
    EXPECT_FALSE(ground->userSpace);
    ASSERT_EQ(ground->stops.size(), 2u);
    EXPECT_NEAR(ground->stops[0].color.red, 0x5c / 255.0, 1e-9);

    const auto* light = std::get_if<assets::RadialGradient>(&asset.shapes[1].fill);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->center, (geometry::Point{0.3, 0.15}));
    EXPECT_EQ(light->focus, light->center); // no fx, fy: the focus is the centre
    EXPECT_DOUBLE_EQ(light->radius, 0.75);
    EXPECT_DOUBLE_EQ(light->stops[0].color.alpha, 0.28);

    EXPECT_DOUBLE_EQ(asset.shapes[2].opacity, 0.25); // the page's shadow
    EXPECT_EQ(std::get<display::Rgba>(asset.shapes[3].fill),
              (display::Rgba{0xfb / 255.0, 0xfa / 255.0, 0xf6 / 255.0, 1}));
    // A rect with rx has rounded corners: cubics, starting rx in from its left edge.
    const geometry::Path& line = asset.shapes[5].path;
    EXPECT_EQ(line.front().to, (geometry::Point{36.25, 44}));
    EXPECT_EQ(std::count_if(line.begin(), line.end(),
                            [](const geometry::PathElement& e) {
                                return e.kind == geometry::PathElement::Kind::cubic;
                            }),
              4);
}

TEST(VectorAsset, ReadsTheSubsetInItsOtherForms) {
    const assets::VectorAsset asset = assets::parseVectorAsset(
        R"svg(<?xml version="1.0"?><!-- made by hand --><svg width="20px" height="10">
             <radialGradient id="g" gradientUnits="userSpaceOnUse" cx="5" cy="5" r="5" fx="4" fy="4">
               <stop offset="60%" stop-color="#f00"/><stop offset="0.2" stop-color="white"/>
             </radialGradient>
             <rect width="20" height="10" ry="2" fill="url(#g)" fill-opacity="0.5" opacity="0.5"/>
             <path d="M0 0h4v4z" fill-rule="evenodd"/>
             <path d="M0 0h4v4z" fill="none"/>
             <rect width="0" height="10"/>
           </svg>)svg",
        "Hand");
    EXPECT_EQ(asset.viewBox, (geometry::Rect{0, 0, 20, 10}));
    ASSERT_EQ(asset.shapes.size(), 2u); // nothing for fill="none" or a rect without area
    const auto& gradient = std::get<assets::RadialGradient>(asset.shapes[0].fill);
    EXPECT_TRUE(gradient.userSpace);
    EXPECT_EQ(gradient.focus, (geometry::Point{4, 4}));
    ASSERT_EQ(gradient.stops.size(), 2u);
    EXPECT_DOUBLE_EQ(gradient.stops[0].offset, 0.6);
    EXPECT_DOUBLE_EQ(gradient.stops[1].offset, 0.6); // stops never go back
    EXPECT_EQ(gradient.stops[0].color, (display::Rgba{1, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(asset.shapes[0].opacity, 0.25);
    EXPECT_TRUE(asset.shapes[1].evenOdd);
    EXPECT_EQ(std::get<display::Rgba>(asset.shapes[1].fill),
              (display::Rgba{0, 0, 0, 1})); // the default fill is black
}

// Anything the PNG writer would draw differently from the asset's SVG is refused, naming the asset and
// what it met.
TEST(VectorAsset, RefusesWhatItDoesNotDrawByName) {
    const std::string open = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)svg";
    const struct {
        std::string svg;
        const char* message;
    } cases[] = {
        {open + R"svg(<circle r="5"/></svg>)svg", "uses the element <circle>"},
        {open + R"svg(<g><rect width="1" height="1"/></g></svg>)svg", "uses the element <g>"},
        {open + R"svg(<rect width="1" height="1" stroke="red"/></svg>)svg",
         "uses the attribute stroke on <rect>"},
        {open + R"svg(<path d="M0 0h1v1z" transform="scale(2)"/></svg>)svg",
         "uses the attribute transform on <path>"},
        {open + R"svg(<rect width="1" height="1" style="fill:red"/></svg>)svg",
         "uses the attribute style on <rect>"},
        {open + R"svg(<rect width="1" height="1" fill="url(#none)"/></svg>)svg", "does not define"},
        {open + R"svg(<rect width="1" height="1" fill="rebeccapurple"/></svg>)svg",
         "a colour the PNG writer does not read"},
        {open + R"svg(<rect width="1" height="1" fill="#12"/></svg>)svg",
         "a colour the PNG writer does not read"},
        {open + R"svg(<rect width="x" height="1"/></svg>)svg", "which is not a number"},
        {open + R"svg(<path d="M0 0 Q"/></svg>)svg", "has a <path> whose path data: expected a number"},
        {open + R"svg(<linearGradient id="g"/><rect width="1" height="1" fill="url(#g)"/></svg>)svg",
         "without stops"},
        {open + R"svg(<linearGradient id="g" spreadMethod="reflect"><stop/></linearGradient></svg>)svg",
         "uses the attribute spreadMethod"},
        {open
             + R"svg(<linearGradient id="g"><stop/></linearGradient><linearGradient id="g"><stop/></linearGradient></svg>)svg",
         "defines the id \"g\" twice"},
        {open + R"svg(<defs><filter id="f"/></defs></svg>)svg", "has <filter> in <defs>"},
        {open + R"svg(<rect width="1" height="1"><animate/></rect></svg>)svg", "has <animate> inside <rect>"},
        {open + "text</svg>", "holds text outside its elements"},
        {open + R"svg(<rect width="1" height="1"/>)svg", "ends before </svg>"},
        {open + R"svg(<rect width="1" height="1"></path></svg>)svg", "closes <rect> with </path>"},
        {open + R"svg(<rect width="1" height="1 /></svg>)svg", "ends inside the attribute height"},
        {open + R"svg(<rect width="1" height="&#49;"/></svg>)svg", "character reference"},
        {open + "<![CDATA[x]]></svg>", "declaration or CDATA"},
        {"<svg><rect/></svg>", "has neither a viewBox nor a width and height"},
        {R"svg(<svg viewBox="0 0 0 10"></svg>)svg", "has a viewBox that is not four numbers"},
        {"<rect/>", "has no root <svg> element"},
        {"", "has no root <svg> element"},
        {open + "</svg><svg/>", "has content after its root element"},
    };
    for (const auto& c : cases) {
        try {
            (void)assets::parseVectorAsset(c.svg, "Sample");
            ADD_FAILURE() << c.svg << " was read";
        } catch (const RenderError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("the image asset \"Sample\" ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.svg << "\n" << message;
        }
    }
}

} // namespace
} // namespace tessary::render
