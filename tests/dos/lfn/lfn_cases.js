'use strict';
// LINETIDY with long names: each case runs once as LINETIDY.EXE under DOSBox-X with the
// long-name services and once as the host build (long names on) over the same files, and
// both must leave the same exit code, messages and files. `expect` pins what both must
// agree on, so that two equal wrong answers still fail.
//
// Words go to DOS as one blank-separated command tail: names hold no blanks there, but the
// files around them may. Every case runs in a fresh directory of its own.

const mixed = 'first line\nsecond  \r\nthird\rlast';
const mixedDos = 'first line\r\nsecond\r\nthird\r\nlast\r\n';
const dosText = 'alpha\r\nbeta \r\n';
const dosTextUnix = 'alpha\nbeta\n';

module.exports = [
    // A long output name cannot be created by the short-name create: the text goes through
    // $TEMP.$$$, which takes the long name at the end.
    {
        name: 'IntoLongOutputName',
        files: { 'A.TXT': mixed },
        words: ['A.TXT', 'Converted-Output.text'],
        expect: { exit: 0, files: { 'A.TXT': mixed, 'Converted-Output.text': mixedDos } },
    },
    // In place under a long name: through the temporary file, which replaces the input.
    {
        name: 'InPlaceLongName',
        files: { 'Long-Name-Input.text': mixed, 'Other file.txt': dosText },
        words: ['Long-Name-Input.text'],
        expect: { exit: 0, files: { 'Long-Name-Input.text': mixedDos, 'Other file.txt': dosText } },
    },
    // In place in a long-named directory given with its path: the temporary file lies in
    // the current directory and the rename moves it into place.
    {
        name: 'InPlaceInLongDirectory',
        files: { 'Sub-Folder-Long/Inner.File.Name.txt': dosText },
        words: ['Sub-Folder-Long\\Inner.File.Name.txt', '/U'],
        expect: { exit: 0, files: { 'Sub-Folder-Long/Inner.File.Name.txt': dosTextUnix } },
    },
    // In place, the long name typed in other letters: the same file, through the temporary
    // file, which takes the file's own name and letter case, as on the host.
    {
        name: 'InPlaceLongNameInOtherCase',
        files: { 'Long-Name-Input.text': mixed },
        words: ['long-name-input.TEXT'],
        expect: { exit: 0, files: { 'Long-Name-Input.text': mixedDos } },
    },
    // In place by a short name in other letters than the file's: the file keeps its own.
    {
        name: 'InPlaceShortNameInOtherCase',
        files: { 'MixedCase.Txt': dosText },
        words: ['MIXEDCASE.TXT', '/U'],
        expect: { exit: 0, files: { 'MixedCase.Txt': dosTextUnix } },
    },
    // A wildcard without /S matches long names and converts each in place.
    {
        name: 'WildcardOverLongNames',
        files: { 'First Long Name.txt': dosText, 'Second-Long-Name.txt': mixed, 'short.dat': dosText },
        words: ['*.txt', '/U'],
        expect: {
            exit: 0,
            files: {
                'First Long Name.txt': dosTextUnix,
                'Second-Long-Name.txt': 'first line\nsecond\nthird\nlast\n',
                'short.dat': dosText,
            },
        },
    },
    // A long input into a short output: opened by its long name, created directly.
    {
        name: 'LongInputShortOutput',
        files: { 'Meeting-Notes.text': mixed },
        words: ['Meeting-Notes.text', 'NOTES.TXT'],
        expect: { exit: 0, files: { 'Meeting-Notes.text': mixed, 'NOTES.TXT': mixedDos } },
    },
    // /S over long-named directories and files: every match converted where it lies, other
    // files untouched, no temporary file left anywhere.
    {
        name: 'WalkLongNames',
        files: {
            'plain.txt': dosText,
            'Top Level Dir/First file.txt': dosText,
            'Top Level Dir/Second.Level.Folder/deep name.txt': dosText,
            'Top Level Dir/Second.Level.Folder/keep.dat': dosText,
            'Another Folder/Shouting.TXT': dosText,
        },
        words: ['*.txt', '/S', '/U'],
        expect: {
            exit: 0,
            files: {
                'plain.txt': dosTextUnix,
                'Top Level Dir/First file.txt': dosTextUnix,
                'Top Level Dir/Second.Level.Folder/deep name.txt': dosTextUnix,
                'Top Level Dir/Second.Level.Folder/keep.dat': dosText,
                'Another Folder/Shouting.TXT': dosTextUnix,
            },
        },
    },
    // /S from a long-named start directory given in the pattern: its canonical path is long,
    // and the walk must still get in.
    {
        name: 'WalkFromLongStartDirectory',
        files: {
            'outside.txt': dosText,
            'Start-Here-Folder/inside.txt': dosText,
            'Start-Here-Folder/Deeper Level/bottom.txt': dosText,
        },
        words: ['Start-Here-Folder\\*.txt', '/S', '/Q', '/U'],
        expect: {
            exit: 0,
            files: {
                'outside.txt': dosText,
                'Start-Here-Folder/inside.txt': dosTextUnix,
                'Start-Here-Folder/Deeper Level/bottom.txt': dosTextUnix,
            },
        },
    },
    // A missing long-named input: the error report on standard error, exit code 2.
    {
        name: 'MissingLongInput',
        files: { 'Present-File.text': dosText },
        words: ['Absent-File.text', 'Output-Name.text'],
        expect: { exit: 2, files: { 'Present-File.text': dosText } },
    },
];
