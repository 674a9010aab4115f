#include "css/minify.h"

#include <gtest/gtest.h>

#include <string>

namespace css {
namespace {

struct Case {
  std::string_view sheet;
  std::string_view want;
};

void expect_minified(int level, std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    const auto once = minify(c.sheet, level);
    ASSERT_TRUE(once.ok()) << once.error();
    EXPECT_EQ(*once, c.want);
    const auto twice = minify(*once, level);
    ASSERT_TRUE(twice.ok()) << twice.error();
    EXPECT_EQ(*twice, *once) << "not stable";
  }
}

TEST(Level0, ReprintsCompactlyAndChangesNoValue) {
  expect_minified(0, {
                         {"a , b > c  ~ d + e { color : #FFFFFF ; margin : 0px 0.50em ; }",
                          "a,b>c~d+e{color:#FFFFFF;margin:0px 0.50em;}"},
                         {"/* gone */ a { }\n.b{}", "a{}.b{}"},
                         {"a{color:red ! important}", "a{color:red!important;}"},
                         {"@media screen and ( max-width : 100px ) , print { a { b : c } }",
                          "@media screen and (max-width:100px),print{a{b:c;}}"},
                         {"a b  >  c :hover{}", "a b>c :hover{}"},
                     });
}

TEST(Level1, ShortensValuesWhereTheGrammarAllows) {
  expect_minified(
      1, {
             {"a{color:#FFFFFF;background:#ff0000;border-color:#AABBCCFF}",
              "a{color:#fff;background:red;border-color:#abc}"},
             {"a{margin:0px 0.50em -0.5px 010px;line-height:1.0;opacity:0.0}",
              "a{margin:0 .5em -.5px 10px;line-height:1.0;opacity:.0}"},
             {"a{color:white;border:1px solid black;font-weight:bold}",
              "a{color:#fff;border:1px solid #000;font-weight:700}"},
             {"a{background:url( \"img/a.png\" );b:url('x y.png');c:url( d.png )}",
              "a{background:url(img/a.png);b:url('x y.png');c:url(d.png)}"},
             {"a{font:12px / 1.5 serif;transition:opacity 0.3s , color 0s}",
              "a{font:12px/1.5 serif;transition:opacity .3s,color 0s}"},
             {"[type = \"text\"],[a=\"-1\"],[b='c' i]{x:y}", "[type=text],[a=\"-1\"],[b=c i]{x:y}"},
             {"@keyframes k{from{opacity:0}50%{opacity:.5}100%{opacity:1}}",
              "@keyframes k{0%{opacity:0}50%{opacity:.5}to{opacity:1}}"},
             {"@import url(\"a.css\") screen;a{b:c;}", "@import url(a.css) screen;a{b:c}"},
         });
}

TEST(Level1, DropsEmptyRulesButNotEmptyAtRulesThatMatter) {
  expect_minified(
      1, {
             {"a{}b{c:d}", "b{c:d}"},
             {"@media print{a{}}b{c:d}", "b{c:d}"},
             {"@media print{a{/*! keep */}}", "@media print{a{/*! keep */}}"},
             {"@layer base{}@font-face{}@keyframes k{}", "@layer base{}@font-face{}@keyframes k{}"},
             {"a{b:c;;}d{;}", "a{b:c}"},
             {"x;y{} z{a:b}", "x;y{}z{a:b}"},  // one broken rule: dropping "y{}" would break z
         });
}

TEST(Level1, KeepsWhatItCannotProveSafe) {
  expect_minified(
      1,
      {
          {"a{--x:  { a  b }  ;--y: 0px  0.50em}", "a{--x:{ a  b };--y:0px  0.50em}"},
          {"a{width:calc( 0px + 10% );height:min(0px,1em)}",
           "a{width:calc(0px + 10%);height:min(0px,1em)}"},
          {"a{flex:1 1 0px;flex-basis:0px;margin:0px}", "a{flex:1 1 0px;flex-basis:0px;margin:0}"},
          {"a{*zoom:1;_height:1px;color:red\\9;width:100px\\9}",
           "a{*zoom:1;_height:1px;color:red\\9;width:100px\\9}"},
          {"a{filter:progid:DXImageTransform.Microsoft.gradient( startColorstr='#80000000', "
           "GradientType=0 )}",
           "a{filter:progid:DXImageTransform.Microsoft.gradient( startColorstr='#80000000', "
           "GradientType=0 )}"},
          {"@font-face{unicode-range:U+0000-00FF, U+0131}",
           "@font-face{unicode-range:U+0000-00FF,U+0131}"},
          {"@charset \"UTF-8\";a{b:c}", "@charset \"UTF-8\";a{b:c}"},
          {"a{color:var(--c, #FFFFFF);z-index:1.0}", "a{color:var(--c,#FFFFFF);z-index:1.0}"},
          {"a{animation-name:white;font-family:black}",
           "a{animation-name:white;font-family:black}"},
          {"a{content:\"\\\"\"}.b\\:c{d:e}", "a{content:\"\\\"\"}.b\\:c{d:e}"},
          {"a{b:c/**/d;e:1/**/0}", "a{b:c/**/d;e:1/**/0}"},
          {"@supports (display: grid) and (not (display: inline-grid)){a{b:c}}",
           "@supports (display:grid) and (not (display:inline-grid)){a{b:c}}"},
          {"@foo bar { baz  :  0px  qux }", "@foo bar{baz:0px qux}"},
      });
}

TEST(Level1, KeepsNestingAndComments) {
  expect_minified(1, {
                         {"/*! license */a{color:red;&:hover{color:blue}.b &{c:d}}",
                          "/*! license */a{color:red;&:hover{color:blue}.b &{c:d}}"},
                         {"a{b:c;@media print{d:e}}", "a{b:c;@media print{d:e}}"},
                         {"a{b:c;/*! x */}", "a{b:c;/*! x */}"},
                     });
}

TEST(Level2, MergesDuplicatesAndSameSelectorRules) {
  expect_minified(
      2, {
             {"a{b:c}a{d:e}", "a{b:c;d:e}"},
             {"a{color:red;color:blue;color:red}", "a{color:blue;color:red}"},
             {"a{display:-webkit-box;display:flex}", "a{display:-webkit-box;display:flex}"},
             {"a{b:c}x{}a{d:e}", "a{b:c;d:e}"},
             {"@media print{a{b:c}}@media print{a{d:e}}", "@media print{a{b:c;d:e}}"},
             {"a{b:c}b{x:y}a{d:e}", "a{b:c}b{x:y}a{d:e}"},
             {"a{x{y:z}}a{b:c}", "a{x{y:z}}a{b:c}"},
             {"a{b:c}a{junk}a{d:e}", "a{b:c}a{junk}a{d:e}"},
             {"@media x{junk}@media x{a{b:c}}", "@media x{junk}@media x{a{b:c}}"},
             {"@keyframes k{0%{a:b}0%{c:d}}", "@keyframes k{0%{a:b}0%{c:d}}"},
         });
}

TEST(Level3, MergesSameBodiesOfWidelyUnderstoodSelectors) {
  expect_minified(
      3, {
             {"a{b:c}.d:hover{b:c}e{b:c}", "a,.d:hover,e{b:c}"},
             {"a::-moz-selection{b:c}a::selection{b:c}", "a::-moz-selection{b:c}a::selection{b:c}"},
             {"a:focus-visible{b:c}d{b:c}", "a:focus-visible{b:c}d{b:c}"},
             {"a{b:c}d{b:c;e:f}", "a{b:c}d{b:c;e:f}"},
         });
}

TEST(Minify, RejectsWhatIsStillOpenAtTheEnd) {
  const Case cases[] = {
      {"a{b:c", "style sheet error at line 1, column 2: unclosed block"},
      {"a{}\n/* note", "style sheet error at line 2, column 1: unclosed comment"},
      {"a{content:\"x", "style sheet error at line 1, column 11: unclosed string"},
      {"a{b:url(x.png", "style sheet error at line 1, column 5: unclosed url"},
      {"a{b:rgb(1,2", "style sheet error at line 1, column 5: unclosed parenthesis"},
      {"\u00e9\u00e9{b:[c", "style sheet error at line 1, column 6: unclosed bracket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    const auto result = minify(c.sheet);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.want);
  }
  EXPECT_FALSE(minify("a{}", 4).ok());
}

TEST(Minify, KeepsBrokenButClosedInput) {
  expect_minified(1, {
                         {"a{b:\"x\ny}", "a{b:\"x\ny}"},
                         {"a{b:url(x y)}", "a{b:url(x y)}"},
                         {"}a{b:c}", "}a{b:c}"},
                         {"a{b:c)}", "a{b:c)}"},
                     });
}

TEST(Minify, SurvivesDeepNesting) {
  const std::size_t depth = 20000;
  std::string sheet;
  for (std::size_t i = 0; i < depth; ++i) sheet += "@media x{";
  sheet += "a{b:c}";
  for (std::size_t i = 0; i < depth; ++i) sheet += "}";
  for (int level = 0; level <= 3; ++level) {
    const auto out = minify(sheet, level);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(out->size(), sheet.size() + (level == 0 ? 1 : 0));  // level 0 keeps the last ";"
  }
  const auto unclosed = minify(std::string(depth, '('));
  EXPECT_FALSE(unclosed.ok());
}

}  // namespace
}  // namespace css
