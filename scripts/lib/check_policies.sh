# Checks the Group Policy templates under policies/: the ADMX and its two ADML files are well-formed
# XML, every string and presentation the ADMX names is in both ADMLs and neither holds one it does not
# name, each presentation shows exactly the elements of its policy, and no schedule's help says it acts
# at once (every request is counted down a minute first). (Which registry values the
# policies write is checked against the program's own code by a native unit test.) Source this file.

# ts_xml_attrs FILE XPATH: the values of the attributes XPATH selects, one a line.
ts_xml_attrs() {
    xmllint --xpath "$2" "$1" 2>/dev/null | grep -o '="[^"]*"' | sed 's/^="//; s/"$//'
}

# ts_check_policy_templates DIR: one line per fault found in the templates in DIR; non-zero if any.
ts_check_policy_templates() {
    local dir=$1 admx=$1/TimedShutdown.admx lang adml f kind named defined policy presentation ids refs help
    local report=
    for f in "$admx" "$dir/zh-CN/TimedShutdown.adml" "$dir/en-US/TimedShutdown.adml"; do
        xmllint --noout "$f" >/dev/null 2>&1 || report+="$f: not well-formed XML"$'\n'
    done
    [ -z "$report" ] || { printf '%s' "$report"; return 1; }
    # Each policy with its presentation and the ids of its elements: "name presentation id id ...".
    local policies=()
    for policy in $(ts_xml_attrs "$admx" "//*[local-name()='policy']/@name"); do
        presentation=$(ts_xml_attrs "$admx" "//*[local-name()='policy'][@name='$policy']/@presentation" |
            sed 's/^\$(presentation\.//; s/)$//')
        ids=$(ts_xml_attrs "$admx" "//*[local-name()='policy'][@name='$policy']/*[local-name()='elements']/*/@id" | sort)
        policies+=("$policy ${presentation:--} $(echo $ids)")
    done
    for lang in zh-CN en-US; do
        adml="$dir/$lang/TimedShutdown.adml"
        for kind in string presentation; do
            named=$(ts_xml_attrs "$admx" "//@*[starts-with(., '\$($kind.')]" | sed "s/^\$($kind\.//; s/)\$//" | sort -u)
            defined=$(ts_xml_attrs "$adml" "//*[local-name()='${kind}Table']/*[local-name()='$kind']/@id" | sort)
            report+=$(comm -23 <(echo "$named") <(echo "$defined" | uniq) | sed "s|^.\\+|$lang: no $kind &|")$'\n'
            report+=$(comm -13 <(echo "$named") <(echo "$defined" | uniq) | sed "s|^.\\+|$lang: $kind & is not used|")$'\n'
            report+=$(echo "$defined" | uniq -d | sed "s|^.\\+|$lang: $kind & is there twice|")$'\n'
        done
        # Group Policy editors refuse a policy whose presentation and elements differ.
        for f in "${policies[@]}"; do
            read -r policy presentation ids <<<"$f"
            refs=$(ts_xml_attrs "$adml" "//*[local-name()='presentation'][@id='$presentation']/*/@refId" | sort)
            [ "$ids" = "$(echo $refs)" ] ||
                report+="$lang: policy $policy has the elements [$ids] but its presentation shows [$(echo $refs)]"$'\n'
            # A schedule (a policy with elements) never acts at once: its help must not say so.
            [ "$presentation" = - ] && continue
            help=$(ts_xml_attrs "$admx" "//*[local-name()='policy'][@name='$policy']/@explainText" |
                sed 's/^\$(string\.//; s/)$//')
            help=$(xmllint --xpath "string(//*[local-name()='string'][@id='$help'])" "$adml" 2>/dev/null)
            grep -Eqi 'immediately|at once|立即(执行|关机|重启|睡眠|休眠)' <<<"$help" &&
                report+="$lang: the help of $policy says the schedule acts at once"$'\n'
        done
    done
    report=$(sed '/^$/d' <<<"$report")
    [ -z "$report" ] || { echo "$report"; return 1; }
}
