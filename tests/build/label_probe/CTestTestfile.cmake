# Tests the label check must refuse, all but the first: none of the kinds, two
# of them, another label only, no labels at all.
add_test(probe.labelled true)
set_tests_properties(probe.labelled PROPERTIES LABELS unit)
add_test(probe.unlabelled true)
set_tests_properties(probe.unlabelled PROPERTIES TIMEOUT 60)
add_test(probe.twice true)
set_tests_properties(probe.twice PROPERTIES LABELS "unit;window")
add_test(probe.other_label true)
set_tests_properties(probe.other_label PROPERTIES LABELS slow)
add_test(probe.bare true)
