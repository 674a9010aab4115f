/*
 * Exercises css::minify at levels 0 to 3. Level 0 only reprints compactly. Level 1 also shortens
 * values and selectors and drops empty rules. Level 2 merges duplicate declarations and
 * same-selector rules, and level 3 merges rules with equal bodies. Most cases go through
 * expect_minified, which minifies each output a second time and requires the same text, so every
 * expected string is a fixed point. Unclosed input must fail with an exact line and column, and
 * very deep nesting must still succeed.
 */
#include "css/minify.h"

#include <gtest/gtest.h>

#include <string>

namespace css {
namespace {

// One input sheet and the text it must minify to. That text must also minify to itself.
struct Case {
  std::string_view sheet;
  std::string_view want;
};

// The second pass catches output that a later run would read differently or shorten further.
// ASSERT returns from the whole helper, so a failed result is never dereferenced, and any later
// cases in the list are skipped.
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

// Level 0 removes comments and meaningless spaces and writes ";" after the last declaration. It
// leaves values such as "#FFFFFF" and "0.50em" untouched. The space in "a b" and before ":hover"
// stays, because it is a descendant combinator.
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

// Level 1 drops a block's last ";". It unquotes url() and attribute values that read the same
// bare: "x y.png" keeps its quotes for the space, and "-1" is not an identifier. Keyframe
// selectors take the shorter of from/0% and 100%/to.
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

// Colour functions with exact integer channels become the shortest hex or name. For example, 100%,
// 0%, 20% of 255 gives 255, 0, 51, which is "#f03". Zero angles lose their unit. A four-value
// shorthand drops repeated sides, so "1px 2px 1px 2px" becomes "1px 2px". "0 0 auto" becomes
// "none" and "1 1 auto" becomes "auto", while "-ms-flex" and "1 1 0%" stay. A zero percentage
// loses its "%" in margin, padding and gradient stops, but not in width, top or calc().
TEST(Level1, WritesEquivalentShorterForms) {
  expect_minified(
      1,
      {
          {"a{color:rgb(255,0,0);b:RGBA(0,0,0,0);c:rgba(255,255,255,1.0);d:rgb(100%,0%,20%)}",
           "a{color:red;b:transparent;c:#fff;d:#f03}"},
          {"a{color:hsl(0,0%,100%);b:hsla(120,100%,50%,1);c:hsl(240, 100%, 50%)}",
           "a{color:#fff;b:#0f0;c:#00f}"},
          {"a{transition:opacity 200ms,color 1500ms;animation-delay:0.001s;b:0ms;c:.5s;d:.01s}",
           "a{transition:opacity .2s,color 1.5s;animation-delay:1ms;b:0s;c:.5s;d:.01s}"},
          {"a{transform:rotate(0deg) skewX(0rad) rotate3d(0,0,1,0turn);b:-webkit-transform:"
           "rotate(0DEG)}",
           "a{transform:rotate(0) skewX(0) rotate3d(0,0,1,0);b:-webkit-transform:rotate(0)}"},
          {"a{font-family:'Lato', \"Helvetica Neue\" ,Arial, 'serif','a  b','-apple-system','1a',"
           "'Segoe UI' bold}",
           "a{font-family:Lato,Helvetica Neue,Arial,'serif','a  b','-apple-system','1a','Segoe UI' "
           "bold}"},
          {"a{margin:0 0 0 0;padding:1px 2px 1px 2px;border-width:1px 2px 3px 2px;inset:1px 2px "
           "1px}",
           "a{margin:0;padding:1px 2px;border-width:1px 2px 3px;inset:1px 2px}"},
          {"a{border-radius:1px 1px 1px 1px/2px;margin:var(--a) var(--a);padding:1px 1px\\9}",
           "a{border-radius:1px 1px 1px 1px/2px;margin:var(--a) var(--a);padding:1px 1px\\9}"},
          {"a{flex:0 0 auto;b{flex:1 1 auto}-ms-flex:0 0 auto;flex:1 1 0%}",
           "a{flex:none;b{flex:auto}-ms-flex:0 0 auto;flex:1 1 0%}"},
          {"a{background:transparent;background-position:center center;c:d}"
           "b{background-position:left center;background:none}c{background-position:center top}",
           "a{background:none;background-position:center;c:d}b{background-position:left;"
           "background:none}c{background-position:top}"},
          {"a{margin:0% 1%;padding-left:0%;width:0%;top:0%;"
           "background:linear-gradient(red 0%,calc(0%) 0%),-webkit-radial-gradient(0% "
           "0%,red,blue)}",
           "a{margin:0 1%;padding-left:0;width:0%;top:0%;"
           "background:linear-gradient(red 0,calc(0%) 0),-webkit-radial-gradient(0 0,red,blue)}"},
      });
}

// A colour is only converted when the conversion is exact. Fractional or out-of-range channels,
// alpha below 1, mixed percentages and numbers, space syntax, missing channels, and anything
// inside var() or calc() are all kept.
TEST(Level1, KeepsColoursThatAreNotExactlyHex) {
  expect_minified(1, {
                         {"a{a:rgb(10.5,1,1);b:rgba(0,0,0,.5);c:hsl(221,14%,96%);d:rgb(100%,0,0);"
                          "e:rgb(1 2 3);f:rgba(255,0,0,0);g:rgb(300,0,0);h:rgb(1,2)}",
                          "a{a:rgb(10.5,1,1);b:rgba(0,0,0,.5);c:hsl(221,14%,96%);d:rgb(100%,0,0);"
                          "e:rgb(1 2 3);f:rgba(255,0,0,0);g:rgb(300,0,0);h:rgb(1,2)}"},
                         {"a{color:var(--c,rgb(255,0,0));width:calc(1px + rgb(0,0,0))}",
                          "a{color:var(--c,rgb(255,0,0));width:calc(1px + rgb(0,0,0))}"},
                         // a colour written where a function call follows stays apart from it
                         {"a{b:#f00(x);c:rgb(255,0,0)(x)}", "a{b:red/**/(x);c:red/**/(x)}"},
                         // a zero length makes the colour invalid, and it stays so: written bare,
                         // a second run would shorten it
                         {"a{b:rgb(5,0ch,0);c:hsl(0,0%,0px)}", "a{b:rgb(5,0ch,0);c:hsl(0,0%,0px)}"},
                         // however long its numbers are written
                         {"a{b:rgb(0000000000000000000000000000000000255,0,2)}", "a{b:#ff0002}"},
                     });
}

// A "*" is dropped only when a class, id, attribute or pseudo-class follows it. It stays with a
// namespace bar, before a type name, or before a combinator. Repeated selectors keep their first
// place, so "a,b,a,.c,b" becomes "a,b,.c", and "*.a" counts as ".a". "even" becomes "2n" and
// "2n+1" becomes "odd", but an argument with inner spaces or an "of" clause stays.
TEST(Level1, ShortensSelectorsWithoutChangingWhatTheyMatch) {
  expect_minified(
      1,
      {
          {"*,*:before,a *.b,a>*#c,*[d],:not(*.e){x:y}", "*,:before,a .b,a>#c,[d],:not(.e){x:y}"},
          {"a *::after,a *:is(b){x:y}", "a ::after,a :is(b){x:y}"},
          // "*:" and "*." name nothing: the star stays, or the white space before it would go
          {"a{--\f*:{x}}", "a{-- *:{x}}"},
          {"*|*.a,ns|*:b,*html,* html,a*.b,*+html{x:y}",
           "*|*.a,ns|*:b,*html,* html,a*.b,*+html{x:y}"},
          {".a + .b,.c ~ .d,a + #x{x:y}", ".a+.b,.c~.d,a+#x{x:y}"},
          {"a,b,a,.c,b{x:y}", "a,b,.c{x:y}"},
          {"*.a,.a{x:y}", ".a{x:y}"},
          {"a:nth-child(even),b:NTH-OF-TYPE(2n+1),c:nth-child(2n + 1),d:nth-child(even of .x){x:y}",
           "a:nth-child(2n),b:NTH-OF-TYPE(odd),c:nth-child(2n + 1),d:nth-child(even of .x){x:y}"},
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

// Custom property values keep their inner spacing, and calc() and min() keep their zero units. IE
// hacks, progid filters, @charset, values inside var(), and colour-like names in animation-name or
// font-family are kept as written. An unknown at-rule is only compacted.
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
          // The space after a hex escape belongs to it: a dropped "+" must not join the number on.
          {"a{b:\\4FF +1}", "a{b:\\4FF /**/1}"},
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

// Of identical declarations, only the last copy is kept. Different values of one property stay as
// fallbacks. Rules with the same selector merge only across empty rules. A rule between them, a
// nested rule or a broken body blocks the merge, and @keyframes steps never merge.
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

// Rules with exactly equal bodies are joined, with selectors in order. Vendor-prefixed
// pseudo-elements and :focus-visible stay apart. In the last case, the empty rule and its @media
// go first, then x and both a rules become one rule with the duplicate "a" removed.
TEST(Level3, MergesSameBodiesOfWidelyUnderstoodSelectors) {
  expect_minified(
      3, {
             {"a{b:c}.d:hover{b:c}e{b:c}", "a,.d:hover,e{b:c}"},
             {"a::-moz-selection{b:c}a::selection{b:c}", "a::-moz-selection{b:c}a::selection{b:c}"},
             {"a:focus-visible{b:c}d{b:c}", "a:focus-visible{b:c}d{b:c}"},
             {"a{b:c}d{b:c;e:f}", "a{b:c}d{b:c;e:f}"},
             {"x{b:c}a{b:c}@media y{a{}}a{b:c}", "x,a{b:c}"},
         });
}

// Line and column point at the opener still open, counting from 1. For example, in "a{content:\"x"
// the quote is column 11. Columns count characters: the two "é" take four bytes, yet "[" is column
// 6.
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
  // Levels above 3 are refused.
  EXPECT_FALSE(minify("a{}", 4).ok());
}

// Malformed input whose strings, blocks and brackets are all closed is passed through, not
// rejected.
TEST(Minify, KeepsBrokenButClosedInput) {
  expect_minified(1, {
                         {"a{b:\"x\ny}", "a{b:\"x\ny}"},
                         {"a{b:url(x y)}", "a{b:url(x y)}"},
                         {"}a{b:c}", "}a{b:c}"},
                         {"a{b:c)}", "a{b:c)}"},
                     });
}

// Sheets whose first output once read differently: minifying it again gave another text, or
// failed.
TEST(Minify, GivesOutputThatMinifiesToItself) {
  struct LevelCase {
    int level;
    std::string_view sheet;
    std::string_view want;
  };
  const LevelCase cases[] = {
      // A line feed after the escaped carriage return joined both into one escape and reopened
      // the string: "unclosed string" on the second pass.
      {1, "\"\\\r\r", "\"\\\r\r"},
      {0, "a{b:\"\\\r\r}", "a{b:\"\\\r\r;}"},
      {1, "a{--b:\"\\\r\f}", "a{--b:\"\\\r\r}"},
      // "@charset" is copied byte for byte, but lost the line break that ended its broken string
      // or backslash, and left an escape cut off by the end to escape the ";" added after it.
      {1, "@charset \"x\n;", "@charset \"x\n;"},
      {2, "@charset \\\n", "@charset \\\n;"},
      {1, "@charset \\", "@charset \uFFFD;"},
      // An nth argument was shortened only without white space around it, so the second pass
      // shortened what the first had only compacted.
      {1, "a:nth-child(\teven){x:y}", "a:nth-child(2n){x:y}"},
      {1, "a:nth-last-of-type( 2n+1\n){x:y}", "a:nth-last-of-type(odd){x:y}"},
  };
  for (const auto& c : cases) {
    // Each case names its own level in the trace, because expect_minified shows only the sheet.
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    expect_minified(c.level, {{c.sheet, c.want}});
  }
}

// Twenty thousand nested @media blocks around one rule give 9×20000 + 6 + 20000 = 200006 bytes.
// Nothing in them can be removed, so the length must come back the same at levels 1 to 3.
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
  // The same depth of unclosed "(" must come back as an error, not as output.
  const auto unclosed = minify(std::string(depth, '('));
  EXPECT_FALSE(unclosed.ok());
}

}  // namespace
}  // namespace css
