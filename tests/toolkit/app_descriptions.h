// The chart editor's English descriptions of its main menu, main toolbar, tool palettes and
// context menus, as the application feeds them to the toolkit: the tests and the fuzz seeds use
// the texts the toolkit really meets.
#pragma once

namespace app_descriptions {

// The trailing number of a bar entry picks the block that opens under it: &Chart`600`6 opens the
// block beginning with @<`6. The bar's order and the blocks' order therefore differ, with Chart
// third on the bar while its block comes after those of View and Format. The text after the double
// backtick is the help line, so pointing at Open... shows "Load a chart", while Import... has
// none. Tests address entries by position, so inserting one shifts the rows they click.
inline constexpr const char* kMainMenu =
    "@<`1;&File`100`2;&Edit`200`3;&Chart`600`6;&View`300`4;For&mat`400`5;&Tool`800`8;&Help`900`9;>;"
    "@<`2;$|Input/Output of chart;&New...|Ctrl+N`101``Create new chart;&Open...|Ctrl+O`102``Load a chart;/;"
    "&Save...|Ctrl+S`103``Save the current editing chart;Save &As...`104``Save as defferent filename;"
    "&Close`107``Close the chart;-;$|Data exchange;&Import...`105;&Export...`106;-;$|Print;"
    "&Preview/Print|Ctrl+P`109;-;$|Application;E&xit`22001``Exit the program;-`22050;"
    "$|Recently Used Files`22051;File1`22061;File2`22062;File3`22063;File4`22064;File5`22065;>;"
    "@<`3;&Undo|Ctrl+Z`201`!dis;&Redo`202`!dis;-;Cu&t|Ctrl+X`203`!dis;&Copy|Ctrl+C`204`!dis;"
    "&Paste|Ctrl+V`205`!dis;-;Clear &All`210;-;Crop to selection(&C)`413;>;"
    "@<`4;$|View magnitude;x&1`801`!rchk0;x&2`802`!rchk0;x&4`803`!rchk0;x6`804`!rchk0;x8`805`!rchk0;"
    "x10`806`!rchk0;-;&Mesh`306`!chk1;Mar&k`307`!chk1;Center Mark`310`!chk1;-;&Real view`308`!chk0;>;"
    "@<`5;$|Modification;Invert vertical(&V)`401`!dis;Invert horizontal(&H)`402`!dis;/;"
    "Rotate Right 90(&R)`410`!dis;Rotate Left 90(&L)`412`!dis;Rotate Right 180(&I)`411`!dis;>;"
    "@<`6;Information(&I)...`601;Chart &Size...`602`!dis``Change a chart size;Convert Palette...`613;-;"
    "Setup Password...`604`!dis;Unlock Password...`605;>;"
    "@<`8;&Option...`981;>;"
    "@<`9;Read me`990;-;Version...`22002;>;@>";

// The ids repeat those of the main menu, for example 101 for New and 801 to 806 for the
// magnifications, so an id has to change in both texts together. The six magnifications share the
// suffix g800.
inline constexpr const char* kMainToolbar =
    "@<;New`101``1`New chart;Open`102``4`Open a file;Save`103``7`Save the file;/;Print`109``27`Preview/Print;/;"
    "Cut`203``1,15,2`Cut;Copy`204``1,16,2`Copy;Paste`205``1,17,2`Paste;/;Undo`201``1,13,2`Undo;"
    "Redo`202``1,14,2`Redo;-;x1`801`14`1,8,2`View size x1`g800;x2`802`14`1,8,2`View size x2`g800;"
    "x4`803`14`1,9,2`View size x4`g800;x6`804`16`1,9,2`View size x6`g800;x8`805`16`1,10,2`View size x8`g800;"
    "x10`806`18`1,11,2`View size x10`g800;/;mark`307``1,1,2`Show Mark`t;mesh`306``1,2,2`Show Mesh`t;/;"
    "real5`308``1,3,2`Real View`t;@>";

// The ids run from 110 to 121 without a gap but stand in display order, and the twelve entries
// share the suffix g100.
inline constexpr const char* kToolPalette =
    "Select`110``8`Reginal selection`g100;Drag`121``25``g100;Pick`120``18`pick color`g100;"
    "Eraser`115``20`Eraser`g100;Pencil`111``9`set pixel`g100;Brush`114``19`Bursh`g100;"
    "Fill`116``21`Floodfill`g100;Line`112``10`Line`g100;BoxFill`113``11`Box Fill`g100;"
    "Frame`117``22`Frame`g100;EllipseFill`118``24`Ellipse Fill`g100;Ellipse`119``23`Ellipse`g100;@>";

// Drag keeps id 121 from the tool palette but carries g140 here, like the other entries except
// Stamp, which has no g suffix.
inline constexpr const char* kStitchPalette =
    "Select`141``14`Selection of Back Stitch`g140;Drag`121``25``g140;V-Line`142``15`Back Stitch`g140;-;"
    "Stamp`144``26`Stamp`t;@>";

// The blocks carry their own numbers, 1 to 4, as no bar entry refers to them. Cut and Copy have
// the same ids in blocks 2 and 4, but Paste is 205 in block 1 and 215 in block 3.
inline constexpr const char* kChartContextMenu =
    "@<`1;Paste`205;@<`2;Cut`203;Copy`204;-;Flip vertical`401;Flip horizontal`402;/;Rotate Right 90`410;"
    "Rotate Left 90`412;Rotate Right 180`411;>;@<`3;Paste`215;>;@<`4;Cut`203;Copy`204;-;"
    "Select the Color`721;Change Color`720;>;@>";

inline constexpr const char* kColourListContextMenu =
    "@<`1;Change Mark`701;Change Color`702;-;LinePattern`703;-;Delete`706;>;@>";

}  // namespace app_descriptions
