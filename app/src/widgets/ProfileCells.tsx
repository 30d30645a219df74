import { Pill } from './Pill';

/** The position, age and overall cells that every player table shows side by side. */
export function ProfileCells({ position, age, overall }: { position: string; age: number; overall: number }) {
  return (
    <>
      <td class="center">
        <Pill>{position}</Pill>
      </td>
      <td class="num" data-label="Age">{age}</td>
      <td class="num" data-label="OVR">
        <b>{overall}</b>
      </td>
    </>
  );
}

/** The headings over ProfileCells. */
export function ProfileHeads() {
  return (
    <>
      <th class="center">Pos</th>
      <th class="num">Age</th>
      <th class="num">OVR</th>
    </>
  );
}
